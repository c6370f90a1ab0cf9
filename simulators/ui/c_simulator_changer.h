#pragma once

#include "app/ui/bus_dialog.h"
#include "app/ui/program_context.h"
#include "simulators/changer_simulator.h"

#include <array>
#include <functional>
#include <map>

#include <QTimer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QGridLayout;

namespace tolvan::simulators::ui {

// The changer simulator window. Its presenter works on the dialog's bus thread: every tick and
// every button is one job there, in order; the window renders the view state each job publishes
// and starts the next tick when the last one is done, so ticks never pile up and the window never
// waits for the changer.
class CSimulatorChanger : public app::ui::BusDialog {
public:
    CSimulatorChanger(app::ui::ProgramContext& context, int sessionResult, ProductionRecords* production,
                      QWidget* parent);
    ~CSimulatorChanger() override;
    CSimulatorChanger(const CSimulatorChanger&) = delete;
    CSimulatorChanger& operator=(const CSimulatorChanger&) = delete;

    // Tests drive the ticks themselves: no timer, tickNow() posts one.
    void setAutomaticTicks(bool on);
    void tickNow();
    // The view state last rendered.
    [[nodiscard]] const ChangerSimulatorView& shown() const { return shown_; }

protected:
    void closeOnBus(mdb::Bus& bus) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QGroupBox* buildVendingMachine();
    QGroupBox* buildChanger();
    QGroupBox* buildTubes();
    QGroupBox* buildCashbox();
    QWidget* buildSensors();
    QGroupBox* buildCommunication();
    QWidget* buildPictures();
    QPushButton* button(int id, const QString& caption);
    QLineEdit* edit(int id, int width = 60);
    QLabel* label(int id, int text);
    void connectButtons();

    // Runs step on the bus thread, then renders what it left.
    void post(std::function<void(mdb::Bus&)> step);
    void scheduleTick();
    void render(const ChangerSimulatorView& view);
    void renderLogs(const ChangerSimulatorView& view);
    void showMessages(const std::vector<UserMessage>& messages);
    void syncLogScroll();

    void askCoinType();
    void askDispense();
    void askEmptyTubes();
    void askExpansion();
    void productionWrite(ProductionRecord record);

    app::ui::ProgramContext& context_;
    const ProductionRecords* production_;
    ChangerSimulator presenter_; // bus thread only
    ChangerSimulatorView shown_;
    QTimer timer_;
    bool automatic_ = true;
    bool tickQueued_ = false;
    std::map<int, QLabel*> pictures_;
    QListWidget* commandLog_ = nullptr;
    QListWidget* answerLog_ = nullptr;
    QLineEdit* credit_ = nullptr;
    std::array<QLineEdit*, 8> tubeValue_{};
    std::array<QLineEdit*, 8> tubeCounter_{};
    std::array<QLineEdit*, 8> tubeNumber_{};
    std::array<QLineEdit*, 8> tubeCoin_{};
    std::array<QRadioButton*, 8> tubeFull_{};
    std::array<QLineEdit*, 16> cashCoin_{};
    std::array<QLineEdit*, 16> cashValue_{};
    std::vector<QWidget*> cashSecondRow_;
    std::array<QLineEdit*, 4> ident_{};
    std::array<QLineEdit*, 3> prices_{};
    QLineEdit* country_ = nullptr;
    QLineEdit* level_ = nullptr;
    QLineEdit* scaling_ = nullptr;
    QLineEdit* decimals_ = nullptr;
    QGroupBox* sensorGroup_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QGroupBox* productionGroup_ = nullptr;
    std::array<std::array<QRadioButton*, 6>, 4> sensorLamps_{};
    std::array<QLabel*, 6> sensorColumns_{};
    QLineEdit* sensorDiagnostics_ = nullptr;
    QGroupBox* battery_ = nullptr;
    QRadioButton* active_ = nullptr;
    QRadioButton* sleep_ = nullptr;
    QPushButton* wakeUp_ = nullptr;
    QLineEdit* goodsOutWrites_ = nullptr;
    QLineEdit* customerWrites_ = nullptr;
};

} // namespace tolvan::simulators::ui
