/*
 * Builds and runs the K5000 settings window: nine pages of fields over one K5000Settings presenter
 * that does the bus work. Control goes round in a loop: a button or a tick posts work to the bus,
 * the view and messages it leaves come to render(), and render() asks for the next tick as long as
 * the presenter is not idle. shown_ holds the last view; fill() puts its form into the fields and
 * form() gathers them again for Send and Save. Posted work gets a copy of the entries and a shared
 * hold on the presenter, so it touches no widget.
 */
#include "service/ui/settings/c_setting_k5000.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "mdb/sessions.h"
#include "platform/file_io.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr std::size_t kSettingsFileBytes = 1024; // 37 lines of up to 14 characters and the header
// Controls made at run time.
constexpr int kCombinationId = 8000;
// Each group of ids counts up from its base by array index: the 15 prices take 8100 to 8114 and
// the tokens begin at 8120. A group that grows past its gap would share ids with the next one.
constexpr int kPriceIds = 8100;
constexpr int kTokenIds = 8120;
constexpr int kLimitId = 8130;
constexpr int kHighestChangeId = 8131;
constexpr int kSubsidyId = 8140;
constexpr int kSubsidyOnId = 8141;
constexpr int kFromId = 8150;
constexpr int kToId = 8151;
constexpr int kDiscountId = 8152;
constexpr int kInhibitIds = 8200;
constexpr int kSliderId = 8300;
constexpr int kPictureId = 8301;
// Example: the float level of the third tube is tube 2, column 3, so its id is 8400 + 4 x 2 + 3 =
// 8411.
constexpr int kTubeIds = 8400; // + 4 x tube + column
constexpr int kTextSending = 170;
constexpr int kTextLoading = 231;
constexpr int kCancelReadingId = 1694;

// Whatever is not Information is shown as critical, an icon value added later included.
QMessageBox::Icon IconOf(K5000Message::Icon icon) {
    return icon == K5000Message::Icon::Information ? QMessageBox::Information : QMessageBox::Critical;
}

} // namespace

// View and messages are taken in one go, so render() gets the messages together with the state
// they belong to. The text callback keeps a reference to the context, which therefore has to
// outlive the presenter. The pages are built before the first tick is asked for, because render()
// writes to their fields.
CSetting_K5000::CSetting_K5000(app::ui::ProgramContext& context, QWidget* parent)
    : TickingDialog(
          context.bus, parent,
          [this] {
              return Published{presenter_->view(), presenter_->takeMessages()};
          },
          [this](Published& p) { render(p); },
          [this] { return Step([presenter = presenter_](mdb::Bus& bus) { presenter->step(bus); }); }),
      context_(context), presenter_(std::make_shared<K5000Settings>(
                             [&context](int n) { return app::MainText(context.state, n); },
                             context.state.Settings.Language > 0)),
      ask_(AskSettingsFile) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") + Q(app::MainText(context.state, 460)));
    buildPages();
    buildButtons();
    setBusy(true, kTextLoading);
    tickAfter(0);
}

CSetting_K5000::~CSetting_K5000() {
    // Called while presenter_ and the widgets still exist; they are gone by the time the base
    // class destructor runs.
    stopBus();
}

void CSetting_K5000::closeOnBus(mdb::Bus& bus) {
    mdb::EndSession(bus); // 94 00 clears the Tester's display before the port closes
}

QLineEdit* CSetting_K5000::edit(int id, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    app::ui::SetCtrlId(e, id);
    e->setMaximumWidth(90);
    return e;
}

void CSetting_K5000::buildPages() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    pages_ = new QComboBox(this);
    app::ui::SetCtrlId(pages_, 1750);
    // The list index selects the stack page directly. The nine entries, text 174 and then 461 to
    // 468, must therefore stand in the order in which the page functions below add to the stack.
    pages_->addItem(text(174));
    for (int t = 461; t <= 468; ++t) {
        pages_->addItem(text(t));
    }
    top->addWidget(pages_);
    progressText_ = new QLabel(this);
    app::ui::SetCtrlId(progressText_, 1692);
    top->addWidget(progressText_);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 80);
    progress_->setValue(presenter_->view().progress);
    app::ui::SetCtrlId(progress_, 1691);
    top->addWidget(progress_, 1);
    cancel_ = new QPushButton(Q(CancelButtonText(context_.state.Settings.Language > 0)), this);
    app::ui::SetCtrlId(cancel_, kCancelReadingId);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false); // runs after the table being read: the reading stops in between
        post([presenter = presenter_](mdb::Bus& bus) { presenter->cancel(bus); });
    });
    top->addWidget(cancel_);
    layout->addLayout(top);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);
    connect(pages_, &QComboBox::currentIndexChanged, stack_, &QStackedWidget::setCurrentIndex);
    addBasisPage();
    addPricesPage();
    addTokensPage();
    addLimitsPage();
    addSubsidyPage();
    addHappyHourPage();
    addCoinsPage();
    addChangePage();
    addTubesPage();
}

QString CSetting_K5000::text(int n) const {
    return Q(app::MainText(context_.state, n));
}

void CSetting_K5000::addBasisPage() {
    // 0 basis data (the resource's controls 1756..1760)
    auto* p0 = new QWidget(stack_);
    auto* f0 = new QFormLayout(p0);
    const std::array<int, 5> basisTexts{205, 204, 191, 192, 193};
    for (std::size_t i = 0; i < basis_.size(); ++i) {
        basis_[i] = edit(1756 + static_cast<int>(i), p0);
        // These fields only display: fill() takes them from the view's basis array, and form()
        // does not read them back.
        basis_[i]->setReadOnly(true);
        basis_[i]->setMaximumWidth(160);
        f0->addRow(text(basisTexts[i]), basis_[i]);
    }
    stack_->addWidget(p0); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the page owns its layout
}

void CSetting_K5000::addPricesPage() {
    // 1 selling prices, in three columns of five
    auto* p1 = new QWidget(stack_);
    auto* g1 = new QGridLayout(p1);
    for (std::size_t i = 0; i < prices_.size(); ++i) {
        // Fills column by column, each price using a label column and a field column. The eighth
        // price has i = 7: row 7 % 5 = 2, label in column 2 x (7 / 5) = 2, field in column 3.
        const int row = static_cast<int>(i % 5);
        const int col = 2 * static_cast<int>(i / 5);
        prices_[i] = edit(kPriceIds + static_cast<int>(i), p1);
        g1->addWidget(new QLabel(text(469).arg(i + 1), p1), row, col);
        g1->addWidget(prices_[i], row, col + 1);
    }
    // Row 5 holds nothing and takes the spare height, which keeps the five rows together at the
    // top.
    g1->setRowStretch(5, 1);
    stack_->addWidget(p1);
}

void CSetting_K5000::addTokensPage() {
    // 2 token values
    auto* p2 = new QWidget(stack_);
    auto* f2 = new QFormLayout(p2);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        tokens_[i] = edit(kTokenIds + static_cast<int>(i), p2);
        f2->addRow(text(470).arg(i + 1), tokens_[i]);
    }
    stack_->addWidget(p2); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the page owns its layout
}

void CSetting_K5000::addLimitsPage() {
    // 3 acceptance limits
    auto* p3 = new QWidget(stack_);
    auto* f3 = new QFormLayout(p3);
    limit_ = edit(kLimitId, p3);
    highestChange_ = edit(kHighestChangeId, p3);
    f3->addRow(text(472), limit_);
    f3->addRow(text(471), highestChange_);
    stack_->addWidget(p3);
}

void CSetting_K5000::addSubsidyPage() {
    // 4 subsidy
    auto* p4 = new QWidget(stack_);
    auto* f4 = new QFormLayout(p4);
    subsidy_ = edit(kSubsidyId, p4);
    subsidyOn_ = new QCheckBox(text(473), p4);
    app::ui::SetCtrlId(subsidyOn_, kSubsidyOnId);
    f4->addRow(text(464), subsidy_);
    f4->addRow(subsidyOn_);
    stack_->addWidget(p4);
}

void CSetting_K5000::addHappyHourPage() {
    // 5 happy hour
    auto* p5 = new QWidget(stack_);
    auto* f5 = new QFormLayout(p5);
    from_ = edit(kFromId, p5);
    to_ = edit(kToId, p5);
    discount_ = edit(kDiscountId, p5);
    f5->addRow(text(440), from_);
    f5->addRow(text(441), to_);
    f5->addRow(text(442), discount_);
    stack_->addWidget(p5);
}

void CSetting_K5000::addCoinsPage() {
    // 6 coin combination and single inhibits
    auto* p6 = new QWidget(stack_);
    auto* g6 = new QGridLayout(p6);
    combination_ = new QComboBox(p6);
    app::ui::SetCtrlId(combination_, kCombinationId);
    // The position in this list is the value itself: form() hands over currentIndex() and fill()
    // sets it. Reordering or inserting entries would change the meaning of forms already stored;
    // "A,B / A,C", for example, is 2.
    combination_->addItems({"A / B, C", "A,B, C", "A,B / A,C", "A / B", "A / B / C", "A / C", "B / C", "C",
                            "D", "A / D", "B / D", "C / D", "A,B / D", "A / B / D"});
    g6->addWidget(new QLabel(text(443), p6), 0, 0, 1, 2);
    g6->addWidget(combination_, 0, 2, 1, 3);
    g6->addWidget(new QLabel(text(447), p6), 1, 0, 1, 8);
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        inhibit_[c] = new QCheckBox(QString::number(c + 1), p6);
        app::ui::SetCtrlId(inhibit_[c], kInhibitIds + static_cast<int>(c));
        // Two rows of eight below the heading. Box 12 has c = 11 and lands in grid row 2 + 1 = 3,
        // column 3, with id 8211.
        g6->addWidget(inhibit_[c], 2 + static_cast<int>(c / 8), static_cast<int>(c % 8));
    }
    g6->setRowStretch(4, 1);
    stack_->addWidget(p6);
}

void CSetting_K5000::addChangePage() {
    // 7 change slider and display picture
    auto* p7 = new QWidget(stack_);
    auto* f7 = new QFormLayout(p7);
    auto* sliderRow = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, p7);
    slider_->setRange(0, 10);
    slider_->setTickPosition(QSlider::TicksBelow);
    app::ui::SetCtrlId(slider_, kSliderId);
    sliderValue_ = new QLabel(p7);
    // The label follows the slider only through this signal, which Qt sends when the value really
    // changes.
    connect(slider_, &QSlider::valueChanged, sliderValue_, [this](int v) { sliderValue_->setNum(v); });
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(sliderValue_);
    f7->addRow(text(445), sliderRow);
    picture_ = new QSpinBox(p7);
    picture_->setRange(0, 255);
    app::ui::SetCtrlId(picture_, kPictureId);
    f7->addRow(text(446), picture_);
    stack_->addWidget(p7);
}

void CSetting_K5000::addTubesPage() {
    // 8 tube data
    auto* p8 = new QWidget(stack_);
    auto* g8 = new QGridLayout(p8);
    // Texts of the rows, in the order of the second index of tubes_. Row 0 is left for the tube
    // names, so cell k of tube t sits in row k + 1, column t + 1.
    const std::array<int, 4> rows{444, 218, 219, 220};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        g8->addWidget(new QLabel(text(rows[r]), p8), static_cast<int>(r) + 1, 0);
    }
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        g8->addWidget(new QLabel(text(210 + static_cast<int>(t)), p8), 0, static_cast<int>(t) + 1);
        for (std::size_t k = 0; k < 4; ++k) {
            tubes_[t][k] = edit(kTubeIds + 4 * static_cast<int>(t) + static_cast<int>(k), p8);
            g8->addWidget(tubes_[t][k], static_cast<int>(k) + 1, static_cast<int>(t) + 1);
        }
    }
    g8->setRowStretch(5, 1);
    stack_->addWidget(p8);
}

void CSetting_K5000::buildButtons() {
    auto* row = new QHBoxLayout;
    // Control id and text of each button. The order counts: the clicks are connected by position,
    // and render() reaches Send as buttons_[1].
    const std::array<std::pair<int, int>, 4> buttons{{{1431, 187}, {1432, 186}, {1433, 136}, {1434, 137}}};
    for (const auto& [id, t] : buttons) {
        auto* b = new QPushButton(text(t), this);
        app::ui::SetCtrlId(b, id);
        row->addWidget(b);
        buttons_.push_back(b);
    }
    connect(buttons_[0], &QPushButton::clicked, this, [this] { receive(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { send(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { save(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { load(); });
    row->addStretch();
    // Exit is not put into buttons_, so setBusy() leaves it enabled and the window can be left
    // during a reading or a send.
    auto* exit = new QPushButton(text(4), this);
    app::ui::SetCtrlId(exit, 1);
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    row->addWidget(exit);
    // Extends the layout that buildPages() made, so buildPages() must have run before; without it
    // the cast would give null.
    qobject_cast<QVBoxLayout*>(layout())->addLayout(row);
    resize(560, 360);
}

void CSetting_K5000::showPage(int page) {
    pages_->setCurrentIndex(page);
}

// The parameter hides the member function text(), which is why the text table is asked directly.
// Leaving the busy state enables all of buttons_ alike, so render() has to set Send again after
// this call.
void CSetting_K5000::setBusy(bool busy, int text) {
    pages_->setEnabled(!busy);
    for (QPushButton* b : buttons_) {
        b->setEnabled(!busy);
    }
    progress_->setVisible(busy);
    progressText_->setVisible(busy);
    progressText_->setText(Q(app::MainText(context_.state, text)));
    cancel_->setVisible(busy && text == kTextLoading); // a send's six writes are not cut short
    cancel_->setEnabled(busy);
}

void CSetting_K5000::fill(const K5000SettingsForm& f) {
    for (std::size_t i = 0; i < basis_.size(); ++i) {
        // The basis data come from shown_ and not from f, so render() must store the new view
        // before it calls fill().
        basis_[i]->setText(Q(shown_.basis[i]));
    }
    for (std::size_t i = 0; i < prices_.size(); ++i) {
        prices_[i]->setText(Q(f.prices[i]));
    }
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        tokens_[i]->setText(Q(f.tokens[i]));
    }
    limit_->setText(Q(f.acceptanceLimit));
    highestChange_->setText(Q(f.highestChange));
    subsidy_->setText(Q(f.subsidy));
    subsidyOn_->setChecked(f.subsidyOn);
    from_->setText(Q(f.happyHourFrom));
    to_->setText(Q(f.happyHourTo));
    discount_->setText(Q(f.happyHourDiscount));
    combination_->setCurrentIndex(f.coinCombination);
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        inhibit_[c]->setChecked(f.inhibited[c]);
    }
    slider_->setValue(f.changeSlider);
    // Needed besides the slider's signal: a new slider stands at 0, so a form with 0 changes
    // nothing, sends no signal and would leave the number blank.
    sliderValue_->setNum(f.changeSlider);
    picture_->setValue(f.picture);
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        const auto& tube = f.tubes[t];
        const std::array<const std::string*, 4> cells{&tube.coinType, &tube.maxNumber, &tube.securityStock,
                                                      &tube.floatLevel};
        for (std::size_t k = 0; k < 4; ++k) {
            tubes_[t][k]->setText(Q(*cells[k]));
        }
    }
}

K5000SettingsForm CSetting_K5000::form() const {
    // Starts from the form last received, so a member that has no field here is passed on
    // unchanged instead of being reset.
    K5000SettingsForm f = shown_.form;
    for (std::size_t i = 0; i < prices_.size(); ++i) {
        f.prices[i] = S(prices_[i]->text());
    }
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        f.tokens[i] = S(tokens_[i]->text());
    }
    f.acceptanceLimit = S(limit_->text());
    f.highestChange = S(highestChange_->text());
    f.subsidy = S(subsidy_->text());
    f.subsidyOn = subsidyOn_->isChecked();
    f.happyHourFrom = S(from_->text());
    f.happyHourTo = S(to_->text());
    f.happyHourDiscount = S(discount_->text());
    f.coinCombination = combination_->currentIndex();
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        f.inhibited[c] = inhibit_[c]->isChecked();
    }
    f.changeSlider = slider_->value();
    f.picture = picture_->value();
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        auto& tube = f.tubes[t];
        // The cells go in by position, in the order fill() lays them out: coin type, maximum
        // number, security stock, float level.
        tube = {S(tubes_[t][0]->text()), S(tubes_[t][1]->text()), S(tubes_[t][2]->text()),
                S(tubes_[t][3]->text())};
    }
    return f;
}

void CSetting_K5000::render(Published& p) {
    // Must be compared before shown_ is replaced, or both serials would be equal. Only a new
    // serial refills the fields; progress steps and messages that come with the old one leave the
    // user's entries alone.
    const bool fresh = p.view.formSerial != shown_.formSerial;
    shown_ = p.view;
    progress_->setValue(p.view.progress);
    if (fresh) {
        fill(p.view.form);
    }
    const bool busy = p.view.state != K5000Settings::State::Idle;
    // An idle presenter also gets the loading text here, which does no harm since setBusy() hides
    // the line then.
    setBusy(busy, p.view.state == K5000Settings::State::Sending ? kTextSending : kTextLoading);
    buttons_[1]->setEnabled(!busy && p.view.complete); // Send only what a whole reading brought
    for (const K5000Message& m : p.messages) {
        app::ui::ShowMessage(this, Q(m.text), Q(m.caption), IconOf(m.icon));
    }
    // Comes after the messages, so the next step is asked for once they have been put up. An idle
    // presenter gets no tick; the loop rests until a button posts work again.
    if (busy) {
        tickAfter(presenter_->timerMs());
    }
}

void CSetting_K5000::receive() {
    setBusy(true, kTextLoading);
    showPage(0);
    // The first step follows in the same job, so the reading starts without a tick in between;
    // render() then keeps it going.
    post([presenter = presenter_](mdb::Bus& bus) {
        presenter->receive();
        presenter->step(bus);
    });
}

// form() is evaluated here, as the job is built, so the bus side works with the entries as they
// stood at the click. Setting the busy state first disables the button before a second click can
// post another send.
void CSetting_K5000::send() {
    setBusy(true, kTextSending);
    progress_->setValue(0);
    // The send runs on the next tick so that the progress bar shows first.
    post([presenter = presenter_, f = form()](mdb::Bus& /*bus*/) { presenter->send(f); });
}

void CSetting_K5000::save() {
    // Slot shared by the two callbacks: the job writes it, the follow-up reads it. Both own it
    // because this function has returned by then. An empty optional means that the presenter gave
    // no file text for these entries.
    auto text = std::make_shared<std::optional<std::string>>();
    post([presenter = presenter_, f = form(), text](mdb::Bus& bus) { *text = presenter->save(bus, f); },
         [this, text] {
             if (!*text) {
                 return; // the check's message follows
             }
             // The name is asked for only once there is a text to write, so refused entries bring
             // up no file question. An empty name stops the && before the write, and text 98 then
             // appears just as it does after a failed write.
             const QString name = ask_(this, true);
             const bool ok = !name.isEmpty() &&
                             platform::WriteFileAtomically(S(name), **text) == platform::WriteStatus::Ok;
             app::ui::ShowMessage(this, Q(app::MainText(context_.state, ok ? 97 : 98)), {},
                                  ok ? QMessageBox::Information : QMessageBox::Critical);
         });
}

void CSetting_K5000::load() {
    // Page 0 is chosen before the question, so it stays in front even if the user cancels.
    showPage(0);
    const QString name = ask_(this, false);
    if (name.isEmpty()) {
        return;
    }
    const auto text = platform::ReadFilePrefix(S(name), kSettingsFileBytes);
    if (!text) {
        app::ui::ShowMessage(this, Q(app::MainText(context_.state, 103)), {}, QMessageBox::Critical);
        return;
    }
    // The return value is not used here; messages the presenter has for the user arrive through
    // render() with the next view.
    post([presenter = presenter_, t = *text](mdb::Bus& bus) { (void)presenter->load(bus, t); });
}

} // namespace tolvan::service::ui
