#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"
#include "service/production/production_form.h"
#include "service/production/production_record_file.h"

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tolvan::service::ui {

// The production settings (dialog 428, German only): the connected changer's settings record
// edited, received and sent on the bus thread; the goods-out and customer records saved from the
// fields and loaded into the program's production slots, each file marked with its family (a
// file of the other family is refused). Model code 5 is a V20/V30, 4 a K5000; with any other
// changer Receive and Send do nothing.
class CFertigung final : public app::ui::BusDialog {
public:
    // Asks for a record file name to save or load; empty when cancelled. Tests replace it.
    using FileQuestion = std::function<QString(QWidget* parent, bool save, ProductionSlot slot)>;

    // production: the run's slots the Load buttons fill.
    CFertigung(app::ui::ProgramContext& context, ProductionRecords& production, int changerModelCode,
               QWidget* parent);
    ~CFertigung() override;
    CFertigung(const CFertigung&) = delete;
    CFertigung& operator=(const CFertigung&) = delete;

    void setFileQuestion(FileQuestion ask) { ask_ = std::move(ask); }
    // The record as the fields last showed it (GUI thread).
    [[nodiscard]] const ProductionRecordBytes& record() const { return record_; }
    // Receive as the button does (the screenshot shows a received record).
    void receive();

private:
    void build();
    QGroupBox* buildKeyboard();
    QGroupBox* buildTubes();
    QHBoxLayout* buildOptions();
    QGroupBox* buildInhibits();
    QGridLayout* buildButtons();
    void fill();
    [[nodiscard]] ProductionForm form() const;
    void takeFields();
    void send();
    void save(ProductionSlot slot);
    void load(ProductionSlot slot);
    void setBusy(bool busy);
    // The family the fields and the saved files are laid out for: a changer of no family shows
    // the V20/V30 record.
    [[nodiscard]] ProductionFamily family() const { return family_.value_or(ProductionFamily::V20V30); }

    app::ui::ProgramContext& context_;
    ProductionRecords& production_;
    std::optional<ProductionFamily> family_;
    ProductionRecordBytes record_{}; // GUI thread; a bus job gets a copy
    FileQuestion ask_;
    std::array<QRadioButton*, 3> keyboard_{};
    std::array<QLineEdit*, 4> maxNumber_{}, security_{}, floatLevel_{};
    QCheckBox *paySecurity_ = nullptr, *noCorrection_ = nullptr, *blockCashbox_ = nullptr,
              *permanentReturn_ = nullptr, *reroute_ = nullptr, *hopper_ = nullptr;
    QLineEdit *wakeUp_ = nullptr, *stringAddition_ = nullptr;
    std::array<QRadioButton*, 20> inhibit_{};
    std::array<QPushButton*, 2> busButtons_{};
};

// Opens CFertigung modally over parent for the changer of that model code.
void OpenFertigung(app::ui::ProgramContext& context, ProductionRecords& production, QWidget* parent,
                   int changerModelCode);
// The same for the end test, which serves V20/V30 changers.
void OpenFertigung(app::ui::ProgramContext& context, ProductionRecords& production, QWidget* parent);

} // namespace tolvan::service::ui
