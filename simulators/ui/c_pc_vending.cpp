#include "simulators/ui/c_pc_vending.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/simulator_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr int kCreditFontPx = 24;
constexpr std::array kParamIds{2312, 2313, 2314, 2315, 2321};
constexpr std::array kPriceButtons{1013, 1016, 1017};
constexpr std::array kPriceFields{1014, 1018, 1019};

// Row n's ids: kind 2223, 2235..2250; value 2224, 2257..2272; store 2273..2289; box 2291, 2293..2308.
int KindId(std::size_t n) {
    return n == 0 ? 2223 : 2234 + static_cast<int>(n);
}
int ValueId(std::size_t n) {
    return n == 0 ? 2224 : 2256 + static_cast<int>(n);
}
int StoreId(std::size_t n) {
    return 2273 + static_cast<int>(n);
}
int EnabledId(std::size_t n) {
    return n == 0 ? 2291 : 2292 + static_cast<int>(n);
}

void Fill(QListWidget& list, const std::deque<std::string>& lines) {
    if (list.count() == static_cast<int>(lines.size()) &&
        (lines.empty() || list.item(0)->text().toStdString() == lines.front())) {
        return; // nothing new
    }
    list.clear();
    for (const auto& line : lines) {
        list.addItem(QString::fromStdString(line));
    }
}

} // namespace

CPC_Vending::CPC_Vending(app::ui::ProgramContext& context, const std::filesystem::path& library,
                         QWidget* parent)
    : Ticking(
          context.bus, parent, [this] { return panel_.view(); }, [this](PayvoroView& view) { render(view); },
          [this] { return Step([this](mdb::Bus& /*bus*/) { panel_.tick(); }); }),
      context_(context), panel_(library, context.bus.clock()) {
    setWindowTitle(QStringLiteral("ZEK Payvoro"));
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    build();
    render(panel_.view());
    tickEvery(PayvoroPanel::kTickMs);
}

CPC_Vending::~CPC_Vending() {
    stopBus();
}

void CPC_Vending::resumeTicks() {
    tickEvery(PayvoroPanel::kTickMs);
}

void CPC_Vending::post(std::function<void(PayvoroPanel&)> step) {
    Ticking::post([this, step = std::move(step)](mdb::Bus& /*bus*/) { step(panel_); });
}

QPushButton* CPC_Vending::button(int id, const QString& caption) {
    auto* b = MakeButton(this, id, caption);
    b->setAutoDefault(false);
    return b;
}

void CPC_Vending::build() {
    auto* layout = new QGridLayout(this);
    layout->addLayout(buildCalls(), 0, 0, 2, 1);
    layout->addLayout(buildLists(), 0, 1);
    layout->addWidget(buildMoneyTypes(), 0, 2, 2, 1);
    layout->addLayout(buildBottom(), 1, 1);
}

// The library's calls, its automatic switches and the call parameters.
QVBoxLayout* CPC_Vending::buildCalls() {
    auto* buttons = new QVBoxLayout;
    const std::array<std::pair<int, const char*>, 6> calls{{{1652, "Open Payvoro"},
                                                            {1654, "Start Payvoro"},
                                                            {1653, "Stop Payvoro"},
                                                            {1655, "Close Payvoro"},
                                                            {2219, "Set Payvoro"},
                                                            {2323, "Automatic RUN"}}};
    const std::array<void (PayvoroPanel::*)(), 6> actions{&PayvoroPanel::open, &PayvoroPanel::start,
                                                          &PayvoroPanel::stop, &PayvoroPanel::close,
                                                          &PayvoroPanel::set,  &PayvoroPanel::automaticRun};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        auto* b = button(calls[i].first, QString::fromLatin1(calls[i].second));
        const auto action = actions[i];
        connect(b, &QPushButton::clicked, this,
                [this, action] { post([action](PayvoroPanel& p) { (p.*action)(); }); });
        buttons->addWidget(b);
    }
    const std::array<std::pair<int, const char*>, 3> flags{
        {{2310, "Auto-Set up"}, {2311, "Auto-Payout"}, {2320, "Auto-Start PV"}}};
    const std::array<void (PayvoroPanel::*)(bool), 3> setters{
        &PayvoroPanel::setAutoSetUp, &PayvoroPanel::setAutoPayout, &PayvoroPanel::setAutoStart};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(flags[i].second), this);
        box->setChecked(true);
        SetCtrlId(box, flags[i].first);
        const auto setter = setters[i];
        connect(box, &QCheckBox::toggled, this,
                [this, setter](bool on) { post([setter, on](PayvoroPanel& p) { (p.*setter)(on); }); });
        buttons->addWidget(box);
    }
    auto* paramGrid = new QGridLayout;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        paramGrid->addWidget(new QLabel(QStringLiteral("Param %1").arg(i + 1), this), static_cast<int>(i), 0);
        auto* field = new QLineEdit(QStringLiteral("0"), this);
        field->setMaxLength(6);
        field->setFixedWidth(60);
        SetCtrlId(field, kParamIds[i]);
        const int n = static_cast<int>(i) + 1;
        connect(field, &QLineEdit::textChanged, this, [this, n](const QString& text) {
            post([n, t = text.toStdString()](PayvoroPanel& p) { p.setParam(n, t); });
        });
        params_[i] = field;
        paramGrid->addWidget(field, static_cast<int>(i), 1);
    }
    buttons->addLayout(paramGrid);
    buttons->addStretch();
    return buttons;
}

// The calls made and the library's messages, side by side in step.
QHBoxLayout* CPC_Vending::buildLists() {
    auto* callGroup = new QGroupBox(QStringLiteral("Selected functions"), this);
    calls_ = new QListWidget(callGroup);
    SetCtrlId(calls_, 2218);
    (new QVBoxLayout(callGroup))->addWidget(calls_);
    auto* messageGroup = new QGroupBox(QStringLiteral("DLL Messages"), this);
    messages_ = new QListWidget(messageGroup);
    SetCtrlId(messages_, 2220);
    (new QVBoxLayout(messageGroup))->addWidget(messages_);
    // One selection and one scroll position for both lists.
    connect(calls_, &QListWidget::currentRowChanged, messages_,
            [this](int row) { messages_->setCurrentRow(row); });
    connect(messages_, &QListWidget::currentRowChanged, calls_,
            [this](int row) { calls_->setCurrentRow(row); });
    connect(calls_->verticalScrollBar(), &QScrollBar::valueChanged, messages_->verticalScrollBar(),
            &QScrollBar::setValue);
    auto* lists = new QHBoxLayout;
    lists->addWidget(callGroup, 1);
    lists->addWidget(messageGroup, 1);
    return lists;
}

// One row per money type: kind, value, store and whether it is enabled.
QGroupBox* CPC_Vending::buildMoneyTypes() {
    auto* table = new QGroupBox(this);
    table_ = table;
    auto* grid = new QGridLayout(table);
    for (std::size_t n = 0; n < kMoneyTypeRows; ++n) {
        const int row = static_cast<int>(n);
        auto* label = new QLabel(QString::number(n), table);
        rowLabels_[n] = label;
        grid->addWidget(label, row, 0);
        const std::array<int, 3> ids{KindId(n), ValueId(n), StoreId(n)};
        for (std::size_t k = 0; k < ids.size(); ++k) {
            auto* field = MakeDisplay(table, ids[k], 70);
            rowFields_[n][k] = field;
            grid->addWidget(field, row, 1 + static_cast<int>(k));
        }
        auto* box = new QCheckBox(QStringLiteral("Enabled"), table);
        SetCtrlId(box, EnabledId(n));
        enabled_[n] = box;
        connect(box, &QCheckBox::clicked, this, [this, n](bool checked) {
            post([n, checked](PayvoroPanel& p) { p.enabledClicked(n, checked); });
        });
        grid->addWidget(box, row, 4);
    }
    return table;
}

// The price buttons, the credit and the window's buttons.
QGridLayout* CPC_Vending::buildBottom() {
    auto* bottom = new QGridLayout;
    const auto& s = context_.state.Settings;
    const std::array<std::string, 3> priceTexts{s.Price1, s.Price2, s.Price3};
    for (std::size_t i = 0; i < kPriceButtons.size(); ++i) {
        auto* b = button(kPriceButtons[i], QStringLiteral("Price &%1").arg(i + 1));
        prices_[i] = MakeDisplay(this, kPriceFields[i], 70);
        prices_[i]->setText(QString::fromStdString(priceTexts[i]));
        connect(b, &QPushButton::clicked, this,
                [this, t = priceTexts[i]] { post([t](PayvoroPanel& p) { p.price(t); }); });
        bottom->addWidget(b, 0, static_cast<int>(2 * i));
        bottom->addWidget(prices_[i], 0, static_cast<int>(2 * i + 1));
    }
    credit_ = MakeDisplay(this, 2309, 140);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(kCreditFontPx);
    credit_->setFont(font);
    bottom->addWidget(credit_, 1, 0, 1, 2);
    auto* clearCredit = button(1012, QStringLiteral("Clear credit"));
    connect(clearCredit, &QPushButton::clicked, this,
            [this] { post([](PayvoroPanel& p) { p.clearCredit(); }); });
    bottom->addWidget(clearCredit, 1, 2);
    auto* clearWindow = button(1011, QStringLiteral("Clear window"));
    connect(clearWindow, &QPushButton::clicked, this,
            [this] { post([](PayvoroPanel& p) { p.clearWindow(); }); });
    bottom->addWidget(clearWindow, 1, 3);
    auto* ok = button(1, QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, [this] { closeAfterBus(QDialog::Accepted); });
    bottom->addWidget(ok, 1, 5);
    return bottom;
}

void CPC_Vending::render(const PayvoroView& view) {
    const std::array<std::pair<int, bool>, 5> enabling{{{1652, view.openEnabled},
                                                        {1654, view.startEnabled},
                                                        {1653, view.stopEnabled},
                                                        {1655, view.closeEnabled},
                                                        {2219, view.setEnabled}}};
    for (const auto& [id, on] : enabling) {
        app::ui::FindByCtrlId<QPushButton>(this, id)->setEnabled(on);
    }
    for (std::size_t i = 0; i < params_.size(); ++i) {
        params_[i]->setEnabled(view.paramEnabled[i]);
    }
    Fill(*calls_, view.calls);
    Fill(*messages_, view.messages);
    messages_->verticalScrollBar()->setValue(calls_->verticalScrollBar()->value());
    credit_->setText(QString::fromStdString(view.credit));
    table_->setVisible(view.tableVisible);
    for (std::size_t n = 0; n < kMoneyTypeRows; ++n) {
        const bool shown = view.tableVisible && n < view.rowsShown;
        const MoneyTypeRow& row = view.rows[n];
        const std::array<const std::string*, 3> texts{&row.kind, &row.value, &row.store};
        for (std::size_t k = 0; k < texts.size(); ++k) {
            rowFields_[n][k]->setText(QString::fromStdString(*texts[k]));
            rowFields_[n][k]->setVisible(shown);
        }
        enabled_[n]->setChecked(row.enabled);
        enabled_[n]->setVisible(shown);
        rowLabels_[n]->setVisible(shown);
    }
}

} // namespace tolvan::simulators::ui
