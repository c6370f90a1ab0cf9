/*
 * Builds the window of a cashless payment simulator and connects it to its presenter. A button
 * click either posts a step straight away or first runs modal dialogs and then posts a step with
 * the chosen values; the code here touches presenter_ only inside such posted steps. Results come
 * back through render(), which copies a view into the widgets. Control ids tie the parts together:
 * the build functions assign them and connectButtons() finds the buttons by them.
 */
#include "simulators/ui/c_geldkarte.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/simulator_artwork.h"
#include "simulators/ui/c_color_list_box.h"
#include "simulators/ui/c_karte_datum.h"
#include "simulators/ui/c_karteeinstellung.h"
#include "simulators/ui/c_kartewahl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr int kPictureSide = 44;
// Passed as plain ints to CKartewahl, so they have to agree with the modes that dialog knows.
constexpr int kModeVend = 0;
constexpr int kModeReader = 1;
constexpr int kModeExpansion = 2;
constexpr int kModeRevalue = 3;
constexpr int kModeNegativeVend = 4;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CGeldkarte::CGeldkarte(app::ui::ProgramContext& context, QWidget* parent)
    : SimulatorDialog(context.bus, parent,
                      CashlessSimulatorSettings{context.state.ProgramMode, context.state.MainTexts}),
      context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    // The order matters: connectButtons() looks up buttons that build() has created, and render()
    // dereferences the field pointers without checking them. The presenter is started last, when
    // the window can already show what it reports.
    build();
    connectButtons();
    renderAll();
    post([this](mdb::Bus& bus) { presenter_.start(bus); });
}

CGeldkarte::~CGeldkarte() = default;

QString CGeldkarte::text(int n) const {
    return Q(app::MainText(context_.state, n));
}

// The id given here is what connectButtons() searches for; a button made with another id would
// appear but do nothing when clicked.
QPushButton* CGeldkarte::button(int id, const QString& caption) {
    return MakeButton(this, id, caption);
}

QLineEdit* CGeldkarte::edit(int id, int width) {
    return MakeDisplay(this, id, width);
}

QLabel* CGeldkarte::label(int id, int n) {
    return MakeLabel(this, id, text(n));
}

void CGeldkarte::build() {
    setWindowTitle(QStringLiteral("   ") + text(485));
    auto* layout = new QGridLayout(this);
    layout->addWidget(buildPictures(), 0, 0, 1, 2);
    layout->addWidget(buildVendingMachine(), 1, 0);
    layout->addWidget(buildReader(), 1, 1);
    layout->addWidget(buildCommunication(), 2, 0, 1, 2);
}

QWidget* CGeldkarte::buildPictures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    const QSize big(kPictureSide, kPictureSide);
    // Half pictures are 44 wide and 22 high, against 44 by 44 for the big ones.
    const QSize half(kPictureSide, kPictureSide / 2);
    AddPicture(*row, pictures_, kVmcPicture, big, false);
    for (const int id : kCashlessAnimationPictures) {
        AddPicture(*row, pictures_, id, half);
    }
    AddPicture(*row, pictures_, kCashlessNoConnection, half);
    AddPicture(*row, pictures_, kCardReaderPicture, big, false);
    AddPicture(*row, pictures_, kCardPicture, big, false);
    row->addSpacing(12);
    AddPicture(*row, pictures_, kCashlessVendPicture, big);
    row->addStretch();
    return strip;
}

QGroupBox* CGeldkarte::buildVendingMachine() {
    auto* group = new QGroupBox(text(248), this);
    SetCtrlId(group, 1533);
    auto* grid = new QGridLayout(group);
    grid->addWidget(label(1538, 395), 0, 0);
    credit_ = edit(1002);
    grid->addWidget(credit_, 0, 1);
    auto* clearCredit = button(1012, text(257));
    clearCredit->hide();
    grid->addWidget(clearCredit, 0, 2);
    grid->addWidget(label(1540, 301), 1, 0, 1, 3);
    const std::array<int, 3> buttonIds{1013, 1016, 1017};
    const std::array<int, 3> editIds{1014, 1018, 1019};
    // Button, caption and field are matched by index: i = 2 puts button 1017 with text 304 in row
    // 4, next to field 1019. render() fills prices_ in the same order.
    for (std::size_t i = 0; i < 3; ++i) {
        const int row = 2 + static_cast<int>(i);
        grid->addWidget(button(buttonIds[i], text(302 + static_cast<int>(i))), row, 0);
        prices_[i] = edit(editIds[i]);
        grid->addWidget(prices_[i], row, 1);
    }
    ageCheck_ = new QCheckBox(text(510), this);
    SetCtrlId(ageCheck_, 1288);
    grid->addWidget(ageCheck_, 5, 0, 1, 3);
    ageList_ = new CColorListBox(this);
    SetCtrlId(ageList_, 1000);
    ageList_->setMaximumHeight(kPictureSide / 2 + 8);
    ageList_->hide();
    grid->addWidget(ageList_, 6, 0, 1, 3);
    const std::array<std::pair<int, const char*>, 4> tests{
        {{2200, "DRAVO Age=0"}, {2201, "DRAVS "}, {2202, "DRAVO Age=16"}, {2203, "Einstell-1"}}};
    // Two buttons per row from row 7 on, so the fourth sits in row 8, column 1. They start hidden,
    // and render() shows them when the view asks for it.
    for (std::size_t i = 0; i < tests.size(); ++i) {
        testButtons_[i] = button(tests[i].first, QString::fromLatin1(tests[i].second));
        testButtons_[i]->hide();
        grid->addWidget(testButtons_[i], 7 + static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    grid->setRowStretch(9, 1);
    return group;
}

// Two columns of label and field.
QGroupBox* CGeldkarte::fieldGroup(int groupId, int caption, const std::vector<std::array<int, 3>>& rows,
                                  std::span<QLineEdit*> fields) {
    auto* box = new QGroupBox(text(caption), this);
    SetCtrlId(box, groupId);
    auto* grid = new QGridLayout;
    // Stops at the shorter of rows and fields, so neither is overrun. Entry 3 goes to row 1 with
    // its label in column 2 and its field in column 3. The created pointers are written through
    // the span into the caller's member array, and render() fills that array by index, so the
    // order of the rows must match the order of the values in the view.
    for (std::size_t i = 0; i < rows.size() && i < fields.size(); ++i) {
        const auto [labelId, labelText, editId] = rows[i];
        const int row = static_cast<int>(i / 2);
        const int col = static_cast<int>(i % 2) * 2;
        grid->addWidget(label(labelId, labelText), row, col);
        fields[i] = edit(editId);
        fields[i]->setText(QStringLiteral("No data"));
        grid->addWidget(fields[i], row, col + 1);
    }
    box->setLayout(grid);
    return box;
}

QGroupBox* CGeldkarte::buildReader() {
    auto* group = new QGroupBox(text(486), this);
    SetCtrlId(group, 1534);
    auto* column = new QVBoxLayout(group);
    column->addWidget(label(1539, 190));
    column->addWidget(fieldGroup(4200, 94,
                                 {{3200, 258, 5200}, {3201, 306, 5201}, {3202, 259, 5202}, {3203, 260, 5203}},
                                 identification_));
    column->addWidget(fieldGroup(4201, 481,
                                 {{3204, 482, 5204},
                                  {3205, 261, 5205},
                                  {3206, 227, 5206},
                                  {3207, 262, 5207},
                                  {3208, 483, 5208},
                                  {3209, 484, 5209}},
                                 configuration_));
    auto* lower = new QHBoxLayout;
    auto* stateBox = new QGroupBox(text(487), this);
    SetCtrlId(stateBox, 4203);
    auto* stateRow = new QHBoxLayout(stateBox);
    state_ = edit(5211, 110);
    stateRow->addWidget(state_);
    auto* displayBox = new QGroupBox(QStringLiteral("Display"), this);
    SetCtrlId(displayBox, 4202);
    auto* displayRow = new QHBoxLayout(displayBox);
    display_ = new QPlainTextEdit(this);
    display_->setReadOnly(true);
    display_->setFont(QFont(QStringLiteral("Monospace")));
    // Room for two lines of text plus 12 pixels; the minimum width below holds 17 characters of
    // the monospace font.
    display_->setFixedHeight(display_->fontMetrics().lineSpacing() * 2 + 12);
    display_->setMinimumWidth(display_->fontMetrics().horizontalAdvance(QString(17, QLatin1Char('M'))));
    SetCtrlId(display_, 5210);
    displayRow->addWidget(display_);
    lower->addWidget(stateBox);
    lower->addWidget(displayBox);
    column->addLayout(lower);
    column->addStretch();
    return group;
}

QGroupBox* CGeldkarte::buildCommunication() {
    auto* group = new QGroupBox(text(255), this);
    SetCtrlId(group, 1541);
    auto* grid = new QGridLayout(group);
    logs_ = LogPair(group, 1071, 2128);
    logs_.commands()->setMinimumHeight(150);
    grid->addWidget(logs_.commands(), 0, 0, 1, 3);
    grid->addWidget(logs_.answers(), 0, 3, 1, 3);
    const std::vector<std::pair<int, QString>> buttons{
        {1005, QStringLiteral("&RESET")},          {2129, QStringLiteral("&SETUP")},
        {2130, QStringLiteral("Session &Compl.")}, {2131, QStringLiteral("&VEND")},
        {2133, QStringLiteral("RE&ADER")},         {1008, QStringLiteral("&EXP.COMM.")},
        {1015, QStringLiteral("&POLL")},           {2132, QStringLiteral("REVAL&UE")},
        {2134, QStringLiteral("&Neg. Vend")},
    };
    // Six buttons to a row below the logs: the ninth, n = 8, lands in row 2, column 2. The check
    // box and the last two buttons have fixed places in row 2 from column 3 on, so a tenth entry
    // in the list would share a cell with the check box.
    int n = 0;
    for (const auto& [id, caption] : buttons) {
        grid->addWidget(button(id, caption), 1 + n / 6, n % 6);
        ++n;
    }
    vendFailure_ = new QCheckBox(QStringLiteral("Vend Failure"), this);
    SetCtrlId(vendFailure_, 2356);
    grid->addWidget(vendFailure_, 2, 3);
    grid->addWidget(button(1011, text(256)), 2, 4);
    grid->addWidget(button(1, text(4)), 2, 5);
    return group;
}

void CGeldkarte::connectButtons() {
    const auto on = [this](int id, std::function<void()> action) {
        // An id without a button is skipped silently, so a mistyped id shows up only as a button
        // that does not react. With this window as the context object, Qt drops the connection
        // when the window is destroyed.
        if (auto* b = app::ui::FindByCtrlId<QPushButton>(this, id)) {
            connect(b, &QPushButton::clicked, this, std::move(action));
        }
    };
    on(1005, [this] { post([this](mdb::Bus& bus) { presenter_.reset(bus); }); });
    on(2129, [this] { post([this](mdb::Bus& bus) { presenter_.setup(bus); }); });
    on(2130, [this] { post([this](mdb::Bus& bus) { presenter_.sessionComplete(bus); }); });
    // The ask functions are called directly, not posted, because they open dialogs and post the
    // command themselves once the input is complete.
    on(2131, [this] { askVend(); });
    on(2133, [this] { askReader(); });
    on(1008, [this] { askExpansion(); });
    on(1015, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.pollButton(); }); });
    on(2132, [this] { askRevalue(); });
    on(2134, [this] { askNegativeVend(); });
    on(1011, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.clearWindow(); }); });
    on(1012, [this] { post([this](mdb::Bus& /*bus*/) { presenter_.clearCredit(); }); });
    on(1013, [this] { post([this](mdb::Bus& bus) { presenter_.price(bus, 1); }); });
    on(1016, [this] { post([this](mdb::Bus& bus) { presenter_.price(bus, 2); }); });
    on(1017, [this] { post([this](mdb::Bus& bus) { presenter_.price(bus, 3); }); });
    for (const int id : {2200, 2201, 2202, 2203}) {
        on(id, [this, id] { post([this, id](mdb::Bus& bus) { presenter_.testCommand(bus, id); }); });
    }
    on(1, [this] { closeAfterBus(QDialog::Accepted); });
    connect(ageCheck_, &QCheckBox::toggled, this, [this](bool checked) {
        post([this, checked](mdb::Bus& /*bus*/) { presenter_.setAgeCheckBox(checked); });
    });
}

void CGeldkarte::render(const CashlessSimulatorView& view) {
    credit_->setText(Q(view.credit));
    for (std::size_t i = 0; i < prices_.size(); ++i) {
        prices_[i]->setText(Q(view.prices[i]));
    }
    for (std::size_t i = 0; i < identification_.size(); ++i) {
        identification_[i]->setText(Q(view.identification[i]));
    }
    for (std::size_t i = 0; i < configuration_.size(); ++i) {
        configuration_[i]->setText(Q(view.configuration[i]));
    }
    // Replacing the text resets the cursor and the selection, so it is done only when the text
    // differs.
    if (display_->toPlainText() != Q(view.display)) {
        display_->setPlainText(Q(view.display));
    }
    state_->setText(Q(view.readerState));
    for (QPushButton* b : testButtons_) {
        b->setVisible(view.testButtonsVisible);
    }
    ageList_->setVisible(view.ageListVisible);
    const QString line = Q(view.ageLine);
    // The list holds one line, or none when the view's line is empty. It is rebuilt only when the
    // count or the text differs, so repeated renders of the same view leave it alone. The count is
    // tested before item(0) is read, as an empty list has no item to dereference.
    if (ageList_->count() != (line.isEmpty() ? 0 : 1) ||
        (ageList_->count() == 1 && ageList_->item(0)->text() != line)) {
        ageList_->clear();
        if (!line.isEmpty()) {
            ageList_->addColoredItem(line, view.ageColour == AgeColour::Green ? QColor(0, 128, 0)
                                                                              : QColor(255, 0, 0));
        }
    }
}

int CGeldkarte::askChoice(int mode) {
    CKartewahl dialog(mode, context_.state.MainTexts, this);
    // A cancelled dialog becomes 0, which the callers take as no command.
    return dialog.exec() == QDialog::Accepted ? dialog.choice() : 0;
}

void CGeldkarte::askVend() {
    askThenPost([this]() -> std::optional<Step> {
        const int choice = askChoice(kModeVend);
        double amount = 0.0;
        // Only the vend request needs an amount; the other choices go out with 0.0. Cancelling the
        // amount dialog drops the whole command, not just the amount.
        if (choice == kVendRequest) {
            CKarteeinstellung dialog(0, context_.state.MainTexts, this);
            if (dialog.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            amount = dialog.amount();
        }
        if (choice == 0) {
            return std::nullopt;
        }
        // Choice and amount are captured by value, because the locals are gone by the time the
        // step runs.
        return [this, choice, amount](mdb::Bus& bus) { presenter_.vendCommand(bus, choice, amount); };
    });
}

void CGeldkarte::askReader() {
    askThenPost([this]() -> std::optional<Step> {
        const int choice = askChoice(kModeReader);
        if (choice == 0) {
            return std::nullopt;
        }
        return [this, choice](mdb::Bus& bus) { presenter_.readerCommand(bus, choice); };
    });
}

void CGeldkarte::askExpansion() {
    askThenPost([this]() -> std::optional<Step> {
        const int choice = askChoice(kModeExpansion);
        std::optional<std::array<std::uint8_t, 10>> timeDate;
        // Only this command asks for a date. If the date dialog is cancelled, timeDate stays empty
        // and the command is still posted, leaving the presenter to handle the missing value.
        if (choice == kWriteTimeDate) {
            CKarteDatum dialog(context_.state.MainTexts, context_.state.Settings.Language == 1, this);
            if (dialog.exec() == QDialog::Accepted) {
                timeDate = TimeDateBytes(dialog.timeDate());
            }
        }
        if (choice == 0) {
            return std::nullopt;
        }
        return
            [this, choice, timeDate](mdb::Bus& bus) { presenter_.expansionCommand(bus, choice, timeDate); };
    });
}

void CGeldkarte::askRevalue() {
    // Below reader level 2 no dialog opens; the presenter gets choice 0 instead. From level 2 on,
    // only the revalue request asks for an amount, and cancelling that dialog posts nothing.
    if (shown().readerLevel < 2) {
        post([this](mdb::Bus& bus) { presenter_.revalue(bus, 0); }); // says why not
        return;
    }
    const int choice = askChoice(kModeRevalue);
    double amount = 0.0;
    if (choice == kRevalueRequest) {
        CKarteeinstellung dialog(1, context_.state.MainTexts, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        amount = dialog.amount();
    }
    if (choice != 0) {
        post([this, choice, amount](mdb::Bus& bus) { presenter_.revalue(bus, choice, amount); });
    }
}

void CGeldkarte::askNegativeVend() {
    // Read before the dialog opens, so the command carries the state of the check box at the time
    // of the click.
    const bool failure = vendFailure_->isChecked();
    if (shown().readerLevel < 2) {
        post([this](mdb::Bus& bus) { presenter_.negativeVend(bus, 0, false); }); // says why not
        return;
    }
    const int price = askChoice(kModeNegativeVend);
    if (price != 0) {
        post([this, price, failure](mdb::Bus& bus) { presenter_.negativeVend(bus, price, failure); });
    }
}

} // namespace tolvan::simulators::ui
