#pragma once

#include "app/ui/program_context.h"
#include "cctalk/cctalk_simulator.h"
#include "kit/ui/simulator_dialog.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tolvan::simulators::ui {

// CCTalkText entry n at index n, in the program's language.
[[nodiscard]] std::vector<std::string> LoadCcTalkTexts(const app::AppState& state);

// The ccTalk host simulator window: identification, the coin table with inhibit state and sorter
// paths, override and default sorter path, both lists, on the simulator window kit. It opens the
// adapter itself at its first tick. Save (shown above program level 1) reads the sorter paths
// of all coins into the program's table; Load has no function.
class CCCTalk : public SimulatorDialog<CcTalkSimulator> {
public:
    // sorterPaths: the run's table that Save fills on the bus thread.
    CCCTalk(app::ui::ProgramContext& context, cctalk::SorterPathTable& sorterPaths, QWidget* parent);

protected:
    void render(const CcTalkSimulatorView& view) override;

private:
    QWidget* buildPictures();
    QGroupBox* buildIdentification();
    QGroupBox* buildCoins(bool german);
    QGroupBox* buildSorter();
    QWidget* buildButtons();
    template <class Setting, class Choice>
    void readAskSend(std::function<Setting(mdb::Bus&)> read,
                     std::function<std::optional<Choice>(const Setting&)> ask,
                     std::function<void(mdb::Bus&, const Choice&)> send);
    void askInhibits();
    void askOverride();
    void askMasterInhibit();
    void askDefaultPath();
    void askHeader();
    void askCoinId();
    void askSorterPaths();

    std::array<QLineEdit*, 8> ident_{};
    std::array<QLineEdit*, 16> coinIds_{};
    std::array<QLineEdit*, 16> inhibits_{};
    std::array<std::array<QLineEdit*, 4>, 16> paths_{};
    std::array<QCheckBox*, 8> override_{};
    std::array<QRadioButton*, 8> default_{};
    std::array<QLineEdit*, 3> counters_{};
    std::vector<QWidget*> service_;
    std::vector<std::string> texts_;       // CCTalkText entry n at index n
    cctalk::SorterPathTable* sorterPaths_; // the program's, written on the bus thread by Save
};

} // namespace tolvan::simulators::ui
