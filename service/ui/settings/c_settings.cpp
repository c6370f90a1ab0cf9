/*
 * Builds and runs the settings window over a V20Settings presenter: nine pages picked from a list,
 * a progress row and the command buttons. Ticks and buttons post work to the bus; render() gets
 * the resulting view, refills the fields if a new form came, shows the messages and asks for the
 * next tick while a reading is on. Sending takes a longer way: send() has the entries checked, a
 * timer then runs the CSendData dialog, and receive() starts a new reading. fill() and form()
 * mirror each other, so a new editable field needs a line in both.
 */
#include "service/ui/settings/c_settings.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "mdb/sessions.h"
#include "platform/file_io.h"
#include "service/settings/settings_tables.h"
#include "service/ui/settings/c_send_data.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr std::size_t kSettingsFileBytes = 512;
constexpr int kCancelReadingId = 1694;
// These three tables run in tube order, not in id order: the middle pair is crossed, with ML at
// 1298 and MR at 1297. An id must be looked up by tube index and cannot be counted up from the
// first one.
constexpr std::array<int, 4> kMaxIds{1296, 1298, 1297, 1299}; // tubes L, ML, MR, R
constexpr std::array<int, 4> kSecurityIds{1300, 1302, 1301, 1303};
constexpr std::array<int, 4> kFloatIds{1304, 1306, 1305, 1307};
constexpr std::array<const char*, 4> kTubes{"L", "ML", "MR", "R"};

// A label with the maker's control id.
QLabel* Label(const QString& text, int id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    app::ui::SetCtrlId(l, id);
    return l;
}

// Error leaves the switch for the last return, so a value the switch does not know is shown as
// critical too.
QMessageBox::Icon IconOf(SettingsMessage::Icon icon) {
    switch (icon) {
    case SettingsMessage::Icon::Warning:
        return QMessageBox::Warning;
    case SettingsMessage::Icon::Information:
        return QMessageBox::Information;
    case SettingsMessage::Icon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

// The coin legend is moved into the presenter and comes back to the sorting page through the view.
// The transfer is kept as a function that is handed the dialog when it is called; the one set here
// blocks in exec() until the transfer window has closed, which is what lets a new reading follow
// directly after it.
CSettings::CSettings(app::ui::ProgramContext& context, std::string coinLegend, QWidget* parent)
    : TickingDialog(
          context.bus, parent,
          [this] {
              return Published{presenter_->view(), presenter_->takeMessages()};
          },
          [this](Published& p) { render(p); },
          [this] { return Step([presenter = presenter_](mdb::Bus& bus) { presenter->step(bus); }); }),
      context_(context),
      presenter_(std::make_shared<V20Settings>([&context](int n) { return app::MainText(context.state, n); },
                                               std::move(coinLegend), context.state.Settings.Language > 0)),
      ask_(AskSettingsFile), runTransfer_([](CSettings& s) {
          CSendData transfer(s.context_, V20V30Settings(), &s);
          transfer.exec();
      }) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context.state, 394)));
    buildPages();
    sendLater_ = new QTimer(this);
    sendLater_->setSingleShot(true);
    // Reads the tables again however the transfer ended, because its result is not looked at. The
    // fields then come from a new reading and not from the entries that were to be sent.
    connect(sendLater_, &QTimer::timeout, this, [this] {
        runTransfer_(*this);
        receive();
    });
    setBusy(true);
    tickAfter(presenter_->timerMs());
}

CSettings::~CSettings() {
    // Stops the bus work while the presenter and the widgets are still there; as members and
    // children they outlast this body, but not the base class.
    stopBus();
}

void CSettings::closeOnBus(mdb::Bus& bus) {
    mdb::EndSession(bus); // 94 00 clears the Tester's display before the port closes
}

// A maxLength of 0 or less sets no limit. Exactly 1 also narrows the field to 28 pixels, which
// lets the sorting page place its two blocks of single-character cells side by side.
QLineEdit* CSettings::edit(int id, QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    app::ui::SetCtrlId(e, id);
    if (maxLength > 0) {
        e->setMaxLength(maxLength);
    }
    e->setMaximumWidth(maxLength == 1 ? 28 : 90);
    return e;
}

void CSettings::buildPages() {
    auto* layout = new QVBoxLayout(this);
    // Has to come first, as it makes pages_, which is connected to the stack below. The page
    // functions must then follow the order of the list filled there, because the list index is
    // used as the stack index.
    addTopRow(layout);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);
    connect(pages_, &QComboBox::currentIndexChanged, stack_, &QStackedWidget::setCurrentIndex);
    addBasisPage();
    addSpecialDataPage();
    addCassettePage();
    addSortingPage();
    addTubeDataPage();
    addSpecialSettingsPage();
    addKeyboardPage();
    addInhibitPage();
    addHopperPage();
    addButtonRow(layout);
    resize(620, 420);
}

QString CSettings::text(int n) const {
    return Q(app::MainText(context_.state, n));
}

QLabel* CSettings::label(int n, int id, QWidget* parent) const {
    return Label(text(n), id, parent);
}

// Appends the box to the layout it is given, so the order of the calls is the order on the screen.
// The caption is a number in the text table.
QCheckBox* CSettings::check(QWidget* parent, int id, int caption, QLayout* into) const {
    auto* c = new QCheckBox(text(caption), parent);
    app::ui::SetCtrlId(c, id);
    into->addWidget(c);
    return c;
}

// The page choice, the reading's progress and its Cancel.
void CSettings::addTopRow(QVBoxLayout* layout) {
    auto* top = new QHBoxLayout;
    pages_ = new QComboBox(this);
    app::ui::SetCtrlId(pages_, 1689);
    // One entry for each stack page, in stack order: 174 names page 0, and 195 to 202 name pages 1
    // to 8.
    for (const int t : {174, 195, 196, 197, 198, 199, 200, 201, 202}) {
        pages_->addItem(text(t));
    }
    top->addWidget(pages_);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 80);
    progress_->setValue(presenter_->view().progress);
    app::ui::SetCtrlId(progress_, 1691);
    loading_ = new QLabel(text(231), this);
    app::ui::SetCtrlId(loading_, 1692);
    top->addWidget(loading_);
    top->addWidget(progress_, 1);
    cancel_ = new QPushButton(Q(CancelButtonText(context_.state.Settings.Language > 0)), this);
    app::ui::SetCtrlId(cancel_, kCancelReadingId);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelReading(); });
    top->addWidget(cancel_);
    layout->addLayout(top);
}

void CSettings::addBasisPage() {
    // 0 basis data
    auto* p0 = new QWidget(stack_);
    auto* v0 = new QVBoxLayout(p0);
    auto* status = new QGroupBox(text(190), p0);
    app::ui::SetCtrlId(status, 1483);
    auto* f0 = new QFormLayout(status);
    // Field, label text, label id.
    const std::array<std::array<int, 3>, 5> basis{
        {{1286, 205, 1492}, {1284, 204, 1491}, {1283, 191, 1485}, {1287, 192, 1486}, {1285, 193, 1487}}};
    // The rows stand in the order of the basis array in fill(), from the software version to the
    // adjustment date. A row moved in one place must be moved in the other, or values appear under
    // the wrong label.
    for (std::size_t i = 0; i < basis.size(); ++i) {
        basis_[i] = edit(basis[i][0], status);
        basis_[i]->setReadOnly(true);
        basis_[i]->setMaximumWidth(160);
        f0->addRow(label(basis[i][1], basis[i][2], status), basis_[i]);
    }
    v0->addWidget(status); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its layout
    v0->addStretch();
    stack_->addWidget(p0);
}

void CSettings::addSpecialDataPage() {
    // 1 special data
    auto* p1 = new QWidget(stack_);
    auto* f1 = new QFormLayout(p1);
    telephone_ = edit(1399, p1);
    currency_ = edit(1400, p1);
    basisValue_ = edit(1403, p1);
    decimalPoint_ = new QComboBox(p1);
    app::ui::SetCtrlId(decimalPoint_, 1690);
    // The index is the stored value, the number of places before the point: index 2 shows "##.##".
    // form() returns it and fill() sets it, so the order must stay.
    decimalPoint_->addItems({".####", "#.###", "##.##", "###.#", "####."});
    f1->addRow(label(188, 1521, p1), telephone_);
    f1->addRow(label(189, 1522, p1), currency_);
    f1->addRow(label(206, 1493, p1), basisValue_);
    f1->addRow(label(207, 1494, p1), decimalPoint_);
    stack_->addWidget(p1);
}

void CSettings::addCassettePage() {
    // 2 tube cassette combinations
    auto* p2 = new QWidget(stack_);
    auto* g2 = new QGridLayout(p2);
    cassette_ = edit(1406, p2);
    g2->addWidget(label(208, 1497, p2), 0, 0);
    g2->addWidget(cassette_, 0, 1);
    for (int t = 0; t < 4; ++t) {
        g2->addWidget(new QLabel(text(210 + t), p2), 1, t + 1);
        // Each tube has two entry fields, 1700 to 1703 above and 1704 to 1707 below. Nothing here
        // keeps them in step; form() hands over both as they were typed.
        tubeHex_[static_cast<std::size_t>(t)] = edit(1700 + t, p2);
        tubeValue_[static_cast<std::size_t>(t)] = edit(1704 + t, p2);
        g2->addWidget(tubeHex_[static_cast<std::size_t>(t)], 2, t + 1);
        g2->addWidget(tubeValue_[static_cast<std::size_t>(t)], 3, t + 1);
    }
    g2->addWidget(label(215, 1499, p2), 2, 0);
    g2->addWidget(label(216, 1500, p2), 3, 0);
    g2->addWidget(label(217, 1501, p2), 4, 0);
    const std::array<const char*, 4> rows{"100%", "75%", "50%", "0%"};
    for (std::size_t i = 0; i < 16; ++i) {
        counters_[i] = edit(1750 + static_cast<int>(i), p2);
        counters_[i]->setReadOnly(true);
        // Four counters to a row, one for each tube. Counter i = 6 has id 1756 and goes to row 5 +
        // 1 = 6, beside the "75%" label, and to column 2 + 1 = 3, under the tube MR.
        g2->addWidget(counters_[i], 5 + static_cast<int>(i / 4), static_cast<int>(i % 4) + 1);
    }
    for (int r = 0; r < 4; ++r) {
        g2->addWidget(new QLabel(QLatin1String(rows[static_cast<std::size_t>(r)]), p2), 5 + r, 0,
                      Qt::AlignRight);
    }
    g2->setRowStretch(9, 1);
    stack_->addWidget(p2);
}

void CSettings::addSortingPage() {
    // 3 sorting data
    auto* p3 = new QWidget(stack_);
    auto* g3 = new QGridLayout(p3);
    g3->addWidget(label(209, 1527, p3), 0, 0);
    for (int t = 0; t < 4; ++t) {
        // The headings stand twice, once over each block of eight rows. The left ones carry the
        // ids 1528 to 1531; the right ones are plain copies without an id.
        g3->addWidget(label(210 + t, 1528 + t, p3), 0, t + 1);
        g3->addWidget(new QLabel(text(210 + t), p3), 0, t + 6);
    }
    for (int k = 0; k < 16; ++k) {
        // Rows 1 to 8 form the left block from column 0, rows 9 to 16 the right block from column
        // 5. Example: k = 10 and t = 2 give the id 1800 + 40 + 2 = 1842, grid row 1 + 2 = 3 and
        // column 5 + 1 + 2 = 8.
        const int col = k < 8 ? 0 : 5;
        g3->addWidget(new QLabel(QString::number(k + 1), p3), 1 + k % 8, col);
        for (int t = 0; t < 4; ++t) {
            auto* cell = edit(1800 + 4 * k + t, p3, 1);
            sorting_[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)] = cell;
            g3->addWidget(cell, 1 + k % 8, col + 1 + t);
        }
    }
    // Stays empty until render() sets it, which it does with each view and not only with a new
    // form.
    legend_ = new QLabel(p3);
    app::ui::SetCtrlId(legend_, 1655);
    g3->addWidget(label(214, 1532, p3), 9, 0, 1, 2);
    g3->addWidget(legend_, 9, 2, 1, 8);
    g3->setRowStretch(10, 1);
    stack_->addWidget(p3);
}

void CSettings::addTubeDataPage() {
    // 4 tube data
    auto* p4 = new QWidget(stack_);
    auto* g4 = new QGridLayout(p4);
    g4->addWidget(label(218, 1502, p4), 1, 0);
    g4->addWidget(label(219, 1503, p4), 2, 0);
    g4->addWidget(label(220, 1504, p4), 3, 0);
    for (std::size_t t = 0; t < 4; ++t) {
        const int c = static_cast<int>(t) + 1;
        g4->addWidget(new QLabel(text(210 + static_cast<int>(t)), p4), 0, c);
        maxNumber_[t] = edit(kMaxIds[t], p4, 3); // two characters cannot hold the 255 the check allows
        security_[t] = edit(kSecurityIds[t], p4, 3);
        floatLevel_[t] = edit(kFloatIds[t], p4);
        g4->addWidget(maxNumber_[t], 1, c);
        g4->addWidget(security_[t], 2, c);
        g4->addWidget(floatLevel_[t], 3, c);
    }
    auto* options = new QGroupBox(text(221), p4);
    app::ui::SetCtrlId(options, 1505);
    auto* o4 = new QVBoxLayout(options);
    paySecurity_ = check(options, 1289, 538, o4);
    transmitSecurity_ = check(options, 1288, 539, o4);
    noCorrection_ = check(options, 1295, 540, o4);
    fillFloat_ = check(options, 1435, 541, o4);
    g4->addWidget(options, 4, 0, 1, 5);
    g4->setRowStretch(5, 1);
    stack_->addWidget(p4);
}

void CSettings::addSpecialSettingsPage() {
    // 5 special settings
    auto* p5 = new QWidget(stack_);
    auto* f5 = new QFormLayout(p5);
    sensitivity_ = edit(1401, p5);
    wakeUp_ = edit(1402, p5);
    f5->addRow(label(222, 1510, p5), sensitivity_);
    f5->addRow(label(223, 1511, p5), wakeUp_);
    auto* options5 = new QGroupBox(text(230), p5);
    app::ui::SetCtrlId(options5, 1525);
    auto* o5 = new QVBoxLayout(options5);
    blockCashbox_ = check(options5, 1290, 542, o5);
    permanentReturn_ = check(options5, 1291, 543, o5);
    reroute_ = check(options5, 1292, 544, o5);
    // Never seen by the user, but still part of the form: fill() stores the value that was read in
    // this box and form() returns it, so the option survives a reading and a later Send. Removing
    // the box would need another place to carry the value.
    hidden_ = check(options5, 1397, 0, o5);
    hidden_->hide();
    f5->addRow(options5);
    stack_->addWidget(p5);
}

void CSettings::addKeyboardPage() {
    // 6 keyboard
    auto* p6 = new QWidget(stack_);
    auto* v6 = new QVBoxLayout(p6);
    auto* keyboard = new QGroupBox(text(200), p6);
    app::ui::SetCtrlId(keyboard, 1723);
    auto* k6 = new QVBoxLayout(keyboard);
    // The position is the form's keyboard value 0, 1 or 2, as fill() and form() use it. Ids and
    // texts do not run in step with it: 1622 is left out, and text 235 comes before 234.
    const std::array<std::pair<int, int>, 3> keys{{{1620, 235}, {1621, 234}, {1623, 236}}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keyboard_[i] = new QRadioButton(text(keys[i].second), keyboard);
        app::ui::SetCtrlId(keyboard_[i], keys[i].first);
        k6->addWidget(keyboard_[i]);
    }
    v6->addWidget(keyboard); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its layout
    v6->addStretch();
    stack_->addWidget(p6);
}

void CSettings::addInhibitPage() {
    // 7 single inhibit: each click toggles
    auto* p7 = new QWidget(stack_);
    auto* g7 = new QGridLayout(p7);
    g7->addWidget(label(237, 1725, p7), 0, 0, 1, 10);
    for (int c = 0; c < 20; ++c) {
        auto* b = new QRadioButton(QString::number(c + 1), p7);
        // Radio buttons under one parent normally exclude each other. With this off each one is
        // switched by itself, so several can be set at once.
        b->setAutoExclusive(false);
        // The first id stands apart from the rest: c = 0 gets 1407 and the others run from 1412 to
        // 1430. Button 13 has c = 12, so its id is 1423 and its place is grid row 2, column 2.
        app::ui::SetCtrlId(b, c == 0 ? 1407 : 1411 + c);
        inhibit_[static_cast<std::size_t>(c)] = b;
        g7->addWidget(b, 1 + c / 10, c % 10);
    }
    g7->setRowStretch(3, 1);
    stack_->addWidget(p7);
}

void CSettings::addHopperPage() {
    // 8 hopper data
    auto* p8 = new QWidget(stack_);
    auto* f8 = new QFormLayout(p8);
    hopperOn_ = new QCheckBox(p8);
    app::ui::SetCtrlId(hopperOn_, 1405);
    QLabel* hopperLabel = label(233, 1536, p8);
    hopperLabel->setBuddy(hopperOn_);
    f8->addRow(hopperLabel, hopperOn_);
    // Text, label id; the scaling factor's label (227, 1516) has no field of table 24.
    const std::array<std::pair<int, int>, 5> hopperTexts{
        {{224, 1513}, {225, 1514}, {226, 1515}, {228, 1517}, {229, 1518}}};
    for (std::size_t i = 0; i < 5; ++i) {
        hopper_[i] = edit(1391 + static_cast<int>(i), p8);
        f8->addRow(label(hopperTexts[i].first, hopperTexts[i].second, p8), hopper_[i]);
    }
    // Switching the hopper off only disables the fields. Their text stays, and form() still
    // returns it along with hopperActivated.
    connect(hopperOn_, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* e : hopper_) {
            e->setEnabled(on);
        }
    });
    stack_->addWidget(p8);
}

// Receive and Send, Save and Load, Exit.
void CSettings::addButtonRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    // Receive and Send under "Commands", Save and Load under "File".
    const std::array<std::pair<int, int>, 2> groups{{{141, 1524}, {140, 1523}}};
    // Both group boxes draw on this list: g = 0 takes entries 0 and 1, g = 1 takes 2 and 3.
    // buttons_ gets the same order, on which the connections below and the Send rule in render()
    // depend.
    const std::array<std::pair<int, int>, 4> buttons{{{1431, 187}, {1432, 186}, {1433, 136}, {1434, 137}}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto* box = new QGroupBox(text(groups[g].first), this);
        app::ui::SetCtrlId(box, groups[g].second);
        auto* inner = new QHBoxLayout(box);
        for (std::size_t i = 2 * g; i < 2 * g + 2; ++i) {
            auto* b = new QPushButton(text(buttons[i].second), box);
            app::ui::SetCtrlId(b, buttons[i].first);
            inner->addWidget(b);
            buttons_.push_back(b);
        }
        row->addWidget(box);
    }
    connect(buttons_[0], &QPushButton::clicked, this, [this] { receive(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { send(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { save(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { load(); });
    row->addStretch();
    // Kept out of buttons_, so setBusy() does not disable it and the window can be left while a
    // reading is on.
    auto* exit = new QPushButton(text(4), this);
    app::ui::SetCtrlId(exit, 1);
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    row->addWidget(exit);
    layout->addLayout(row);
}

void CSettings::showPage(int page) {
    // Goes through the list, whose signal moves the stack, so the two cannot drift apart. It also
    // works while the list is disabled, which receive() relies on.
    pages_->setCurrentIndex(page);
}

// Treats the buttons alike, so the idle state would enable Send even after a reading that was
// stopped. render() therefore sets Send once more after calling this.
void CSettings::setBusy(bool busy) {
    pages_->setEnabled(!busy);
    for (QPushButton* b : buttons_) {
        b->setEnabled(!busy);
    }
    progress_->setVisible(busy);
    loading_->setVisible(busy);
    cancel_->setVisible(busy);
    cancel_->setEnabled(busy);
}

void CSettings::fill(const V20SettingsForm& f) {
    const std::array<const std::string*, 5> basis{&f.softwareVersion, &f.manufacturingDate, &f.serialNumber,
                                                  &f.sapNumber, &f.adjustmentDate};
    for (std::size_t i = 0; i < 5; ++i) {
        basis_[i]->setText(Q(*basis[i]));
    }
    telephone_->setText(Q(f.telephoneCode));
    currency_->setText(Q(f.currencyCode));
    basisValue_->setText(Q(f.basisValue));
    decimalPoint_->setCurrentIndex(f.decimalPoint);
    cassette_->setText(Q(f.tubeCassette));
    for (std::size_t t = 0; t < 4; ++t) {
        tubeHex_[t]->setText(Q(f.tubeValueHex[t]));
        tubeValue_[t]->setText(Q(f.tubeValue[t]));
        maxNumber_[t]->setText(Q(f.maxNumber[t]));
        security_[t]->setText(Q(f.securityStock[t]));
        floatLevel_[t]->setText(Q(f.floatLevel[t]));
    }
    for (std::size_t i = 0; i < 16; ++i) {
        counters_[i]->setText(Q(f.counters[i]));
        for (std::size_t t = 0; t < 4; ++t) {
            sorting_[i][t]->setText(Q(f.sorting[i][t]));
        }
    }
    paySecurity_->setChecked(f.paySecurityStock);
    transmitSecurity_->setChecked(f.transmitSecurityStock);
    noCorrection_->setChecked(f.noTubeCounterCorrection);
    fillFloat_->setChecked(f.fillToFloatLevel);
    sensitivity_->setText(Q(f.stringSensitivity));
    wakeUp_->setText(Q(f.wakeUpTime));
    blockCashbox_->setChecked(f.blockCashboxWhenFilling);
    permanentReturn_->setChecked(f.permanentReturn);
    reroute_->setChecked(f.rerouteOnString);
    hidden_->setChecked(f.hiddenOption);
    // A keyboard value other than 1 or 2 falls back to button 0. Checking one button clears the
    // others, since they share the group box as parent and are left exclusive.
    keyboard_[static_cast<std::size_t>(f.keyboard == 1 ? 1 : f.keyboard == 2 ? 2 : 0)]->setChecked(true);
    for (std::size_t c = 0; c < 20; ++c) {
        // Clearing works here because auto-exclusion is off; Qt refuses to uncheck the checked
        // button of an exclusive group.
        inhibit_[c]->setChecked(f.inhibit[c]);
    }
    hopperOn_->setChecked(f.hopperActivated);
    for (std::size_t i = 0; i < 5; ++i) {
        hopper_[i]->setText(Q(f.hopper[i]));
        // Set here as well as by the toggled signal. The box starts unchecked and its fields
        // enabled, so a form with the hopper off changes nothing, sends no signal and would leave
        // the fields open.
        hopper_[i]->setEnabled(f.hopperActivated);
    }
}

V20SettingsForm CSettings::form() const {
    V20SettingsForm f = shown_.form; // the read-only fields as read
    f.telephoneCode = S(telephone_->text());
    f.currencyCode = S(currency_->text());
    f.basisValue = S(basisValue_->text());
    f.decimalPoint = decimalPoint_->currentIndex();
    f.tubeCassette = S(cassette_->text());
    for (std::size_t t = 0; t < 4; ++t) {
        f.tubeValueHex[t] = S(tubeHex_[t]->text());
        f.tubeValue[t] = S(tubeValue_[t]->text());
        f.maxNumber[t] = S(maxNumber_[t]->text());
        f.securityStock[t] = S(security_[t]->text());
        f.floatLevel[t] = S(floatLevel_[t]->text());
    }
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t t = 0; t < 4; ++t) {
            f.sorting[i][t] = S(sorting_[i][t]->text());
        }
    }
    f.paySecurityStock = paySecurity_->isChecked();
    f.transmitSecurityStock = transmitSecurity_->isChecked();
    f.noTubeCounterCorrection = noCorrection_->isChecked();
    f.fillToFloatLevel = fillFloat_->isChecked();
    f.stringSensitivity = S(sensitivity_->text());
    f.wakeUpTime = S(wakeUp_->text());
    f.blockCashboxWhenFilling = blockCashbox_->isChecked();
    f.permanentReturn = permanentReturn_->isChecked();
    f.rerouteOnString = reroute_->isChecked();
    f.hiddenOption = hidden_->isChecked();
    // Reverse of the choice in fill(). Button 0 needs no test, because 0 is also the result when
    // none is checked.
    f.keyboard = keyboard_[1]->isChecked() ? 1 : keyboard_[2]->isChecked() ? 2 : 0;
    for (std::size_t c = 0; c < 20; ++c) {
        f.inhibit[c] = inhibit_[c]->isChecked();
    }
    f.hopperActivated = hopperOn_->isChecked();
    for (std::size_t i = 0; i < 5; ++i) {
        f.hopper[i] = S(hopper_[i]->text());
    }
    return f;
}

void CSettings::render(Published& p) {
    // Taken before shown_ is overwritten, since afterwards the serials would be equal. The fields
    // are filled only by a view that both ends or follows a reading and brings a new serial; steps
    // of a running reading leave them as they are.
    const bool fresh = p.view.formSerial != shown_.formSerial;
    shown_ = p.view;
    progress_->setValue(p.view.progress);
    legend_->setText(Q(p.view.coinLegend));
    if (!p.view.reading && fresh) { // a refused Send keeps the entries
        fill(p.view.form);
    }
    setBusy(p.view.reading);
    buttons_[1]->setEnabled(!p.view.reading && p.view.complete); // Send only what a whole reading brought
    for (const SettingsMessage& m : p.messages) {
        // A message has either its own wording or a number in the text table. The number is used
        // only if the body is empty.
        const QString body = m.body.empty() ? Q(app::MainText(context_.state, m.text)) : Q(m.body);
        app::ui::ShowMessage(this, body, Q(m.caption), IconOf(m.icon));
    }
    if (p.view.reading) {
        tickAfter(0); // a Load that found no version line reads the changer again
    }
}

void CSettings::receive() {
    setBusy(true);
    showPage(0);
    // Blanks the basis fields on the page that has just been brought up, so the old values are not
    // taken for the result of the reading that now begins.
    for (QLineEdit* e : basis_) {
        e->setText(QStringLiteral(" "));
    }
    // Starts the reading and does its first step in one job. The view that follows reports the
    // reading as running, and render() then asks for the next tick.
    post([presenter = presenter_](mdb::Bus& bus) {
        presenter->receive();
        presenter->step(bus);
    });
}

// Runs after the table being read: the reading stops between two tables.
void CSettings::cancelReading() {
    // Disabled at once, so a second click cannot post another cancel while the first waits for its
    // turn. setBusy() enables the button again when it next reports a reading.
    cancel_->setEnabled(false);
    post([presenter = presenter_](mdb::Bus& bus) { presenter->cancel(bus); });
}

void CSettings::send() {
    // Outcome of the check, shared by the job and its follow-up because send() has returned by
    // then. Only 0 lets the transfer start; the initial -1 counts as a refusal if no result was
    // stored.
    auto checked = std::make_shared<int>(-1);
    post([presenter = presenter_, f = form(),
          checked](mdb::Bus& bus) { *checked = presenter->prepareSend(bus, f); },
         [this, checked] {
             if (*checked != 0) {
                 return;
             }
             // The transfer dialog runs its own event loop, so it is not opened from inside this
             // follow-up. A timer of 0 ms lets the callback return first and opens the dialog from
             // the main loop.
             sendLater_->start(0);
         });
}

void CSettings::save() {
    // Here the file question comes before the entries are checked. An empty name ends the save
    // with text 98, the same one a failed write gives, and posts nothing to the bus.
    const QString name = ask_(this, true);
    if (name.isEmpty()) {
        app::ui::ShowMessage(this, Q(app::MainText(context_.state, 98)), {}, QMessageBox::Critical);
        return;
    }
    // Filled by the job and read by the follow-up, which both own it after save() has returned.
    // The optional stays empty if the entries were refused, and then no file is written.
    auto text = std::make_shared<std::optional<std::string>>();
    post([presenter = presenter_, f = form(), text](mdb::Bus& bus) { *text = presenter->save(bus, f); },
         [this, name, text] {
             if (!*text) {
                 return; // a refused field, already said
             }
             const bool ok = platform::WriteFileAtomically(S(name), **text) == platform::WriteStatus::Ok;
             app::ui::ShowMessage(this, Q(app::MainText(context_.state, ok ? 97 : 98)), {},
                                  ok ? QMessageBox::Information : QMessageBox::Critical);
         });
}

void CSettings::load() {
    const QString name = ask_(this, false);
    if (name.isEmpty()) {
        return;
    }
    const auto text = platform::ReadFilePrefix(S(name), kSettingsFileBytes);
    // No value at all means that the file could not be read. That is reported with text 103, and
    // the fields and the page stay as they were.
    if (!text) {
        app::ui::ShowMessage(this, Q(app::MainText(context_.state, 103)), {}, QMessageBox::Critical);
        return;
    }
    // Page 0 is chosen only after the job has run, so a cancelled question or an unreadable file
    // leaves the user on the current page.
    post([presenter = presenter_, t = *text](mdb::Bus& bus) { (void)presenter->load(bus, t); },
         [this] { showPage(0); });
}

} // namespace tolvan::service::ui
