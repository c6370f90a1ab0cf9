/*
 * Shows the settings of an r2 changer on four pages and writes the edited ones back. The presenter
 * holds the settings and is worked on in bus jobs; the widgets see only the Published copy that
 * render() receives. The constructor posts the first reading step and render() posts the next one
 * until the presenter is no longer reading; then the fields are filled once and the pages enabled.
 * Edits go the other way page by page: leaving a page posts the form to the presenter, and Ok or
 * Apply posts the visible page first and the writing after it.
 */
#include "service/ui/settings/c_property_sheet_r2_settings.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "mdb/sessions.h"
#include "service/settings/r2_sheet_texts.h"
#include "service/settings/reading_cancel.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

// Numbers in the main text table, looked up with app::MainText. The captions on the pages go
// through text() instead, which finds them by their English wording.
constexpr int kTitle = 474;
constexpr int kTextNotRead = 475;
constexpr int kTextBadCode = 546;     // a code or value of more than four digits
constexpr int kTextFailedTable = 547; // "Table %1 was not written (%2)."
constexpr int kCaptionError = 81;
constexpr int kApplyId = 12321;
constexpr int kDeviceIds = 2000;
// The float level of tube B is 2010 + 3 x 1 + 2 = 2015. Six tubes end at 2027; a seventh would run
// into the option ids at 2030.
constexpr int kTubeIds = 2010; // + 3 x tube + column
constexpr int kOptionIds = 2030;
constexpr int kInhibitIds = 2040;
// The level "narrow" of channel 3 is 2060 + 3 x 2 + 1 = 2067. Sixteen channels end at 2107, just
// below the currency field at 2110.
constexpr int kLevelIds = 2060; // + 3 x channel + level
constexpr int kCurrencyId = 2110;
constexpr int kBaseValueId = 2111;
constexpr int kWakeUpId = 2112;
constexpr int kBlockCashBoxId = 2113;
constexpr int kKeyIds = 2114;
constexpr int kCancelReadingId = 2120;
constexpr int kCaptionMessage = 74;

// The width suits short numbers; buildDevice() raises the limit for its longer texts.
QLineEdit* Edit(int id, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    app::ui::SetCtrlId(e, id);
    e->setMaximumWidth(80);
    return e;
}

} // namespace

// presenter_ must be initialised before host_, whose first function copies the pointer. That
// function captures the presenter and not the dialog, so making a snapshot touches no widget; only
// the second one, which calls render(), uses the dialog. The snapshot is filled by position, so
// its values must stay in the order of the members of Published.
CPropertySheetR2Settings::CPropertySheetR2Settings(app::ui::ProgramContext& context, QWidget* parent)
    : BusDialog(context.bus, parent), context_(context), presenter_(std::make_shared<R2Settings>()),
      host_(
          *this,
          [presenter = presenter_] {
              return Published{presenter->form(),         !presenter->reading(), presenter->tablesDone(),
                               presenter->readComplete(), presenter->changed(),  {}};
          },
          [this](Published& p) { render(p); }),
      german_(context.state.Settings.Language > 0) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(Q(app::MainText(context.state, kTitle)));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // The order of the tabs is part of the contract with the presenter: pageLeft() casts the tab
    // index straight to R2Page.
    tabs_->addTab(buildDevice(), text("Device"));
    tabs_->addTab(buildTubes(), text("Tube data"));
    tabs_->addTab(buildCoins(), text("Coins"));
    tabs_->addTab(buildMisc(), text("Misc settings"));
    // The pages stay disabled until render() has filled them, so nobody can edit fields that do
    // not show the changer's values yet.
    tabs_->setEnabled(false);
    layout->addWidget(tabs_, 1);
    auto* reading = new QHBoxLayout;
    readingText_ = new QLabel(text("Reading table %1 ...").arg(50), this);
    progress_ = new QProgressBar(this);
    // One step for each of the two tables read.
    progress_->setRange(0, 2);
    progress_->setTextVisible(false);
    cancel_ = new QPushButton(Q(CancelButtonText(german_)), this);
    app::ui::SetCtrlId(cancel_, kCancelReadingId);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelReading(); });
    reading->addWidget(readingText_);
    reading->addWidget(progress_, 1);
    reading->addWidget(cancel_);
    layout->addLayout(reading);
    // The signal comes after the switch, so current_ still names the page just left. It is
    // connected after the tabs were added, because adding the first tab also changes the current
    // index.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        pageLeft(current_);
        current_ = page;
    });
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    app::ui::SetCtrlId(buttons->button(QDialogButtonBox::Ok), 1);
    app::ui::SetCtrlId(buttons->button(QDialogButtonBox::Cancel), 2);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    apply_->setText(text("Apply")); // Qt's own German reads "Anwenden"; the maker's sheets say "Übernehmen"
    app::ui::SetCtrlId(apply_, kApplyId);
    apply_->setEnabled(false);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { confirm(true); });
    connect(apply_, &QPushButton::clicked, this, [this] { confirm(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
    // Every edit marks the sheet as modified: Apply becomes available.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // textEdited is sent for typing but not for setText(), so fill() does not make Apply
        // available.
        connect(e, &QLineEdit::textEdited, apply_, [this] { apply_->setEnabled(true); });
    }
    // Searches the pages only, so that Ok, Cancel and the button that stops the reading do not
    // count as edits. clicked, unlike toggled, is not sent when fill() calls setChecked().
    for (QAbstractButton* b : tabs_->findChildren<QAbstractButton*>()) {
        connect(b, &QAbstractButton::clicked, apply_, [this] { apply_->setEnabled(true); });
    }
    resize(520, 460);
    // Comes last because render() uses the widgets created above.
    readNext();
}

CPropertySheetR2Settings::~CPropertySheetR2Settings() {
    // Has to happen here, while the members that the jobs and their completions use still exist;
    // the base class destructor runs only after they are gone.
    stopBus();
}

// The English wording is the key for both languages, so changing a caption at a call also changes
// what is looked up. german_ is set before the constructor's body, which already needs it.
QString CPropertySheetR2Settings::text(std::string_view english) const {
    return Q(std::string(R2SheetText(english, german_)));
}

void CPropertySheetR2Settings::readNext() {
    // One job does one step, so other jobs, such as a cancel, can get in between two tables. The
    // step's return value is not needed: render() decides from the published state whether to go
    // on. The job holds its own reference to the presenter.
    host_.post([presenter = presenter_](mdb::Bus& bus) { (void)presenter->openStep(bus); });
}

// Runs after the table being read: the reading stops between the two tables.
void CPropertySheetR2Settings::cancelReading() {
    // Disabled at once, so a second click cannot post another cancel while this one waits its
    // turn.
    cancel_->setEnabled(false);
    // Carries the answer from the bus job to the completion. It is an optional inside a shared
    // pointer, hence the double dereference below.
    auto soFar = std::make_shared<std::optional<ReadingSoFar>>();
    host_.post([presenter = presenter_, soFar](mdb::Bus& /*bus*/) { *soFar = presenter->cancel(); },
               [this, soFar] {
                   // The presenter may return nothing from cancel(); then no message appears.
                   if (*soFar) {
                       app::ui::ShowMessage(this, Q(CancelledReadingText(**soFar, german_)),
                                            Q(app::MainText(context_.state, kCaptionMessage)),
                                            QMessageBox::Information);
                   }
               });
}

void CPropertySheetR2Settings::closeOnBus(mdb::Bus& bus) {
    mdb::EndSession(bus); // 94 00 clears the Tester's display before the port closes
}

QWidget* CPropertySheetR2Settings::buildDevice() {
    auto* page = new QWidget(tabs_);
    auto* f = new QFormLayout;
    const std::array<const char*, 3> labels{"Device number", "Model", "Software version:"};
    for (std::size_t i = 0; i < device_.size(); ++i) {
        device_[i] = Edit(kDeviceIds + static_cast<int>(i), page);
        // These fields only display: form() does not read them back and pageLeft() skips their
        // page.
        device_[i]->setReadOnly(true);
        device_[i]->setMaximumWidth(160);
        f->addRow(text(labels[i]), device_[i]);
    }
    page->setLayout(f);
    return page;
}

QWidget* CPropertySheetR2Settings::buildTubes() {
    auto* page = new QWidget(tabs_);
    auto* g = new QGridLayout(page);
    const std::array<const char*, 3> columns{"Max. number", "Security stock", "Float Level"};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        g->addWidget(new QLabel(text(columns[c]), page), 0, static_cast<int>(c) + 1);
    }
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        // Row 0 holds the column headings, so tube A (index 0) is on row 1.
        const int row = static_cast<int>(t) + 1;
        g->addWidget(new QLabel(text("Tube %1:").arg(QChar('A' + static_cast<int>(t))), page), row, 0);
        for (std::size_t c = 0; c < 3; ++c) {
            // The column order maximum, security stock, float level is relied on by fill() and
            // form(), which address the fields by this index.
            tubes_[t][c] = Edit(kTubeIds + 3 * static_cast<int>(t) + static_cast<int>(c), page);
            g->addWidget(tubes_[t][c], row, static_cast<int>(c) + 1);
        }
    }
    // The position in this list is the index in tubeOptions_ and in the form's tubeOptions, so
    // reordering the captions would swap the meaning of the boxes.
    const std::array<const char*, 4> options{
        "Transmit security stock with filling level", "Payout security stock",
        "Fill tubes up to float levels (float up)", "No correction of tube counters"};
    for (std::size_t i = 0; i < options.size(); ++i) {
        tubeOptions_[i] = new QCheckBox(text(options[i]), page);
        app::ui::SetCtrlId(tubeOptions_[i], kOptionIds + static_cast<int>(i));
        // Starting at row 8 leaves rows 1 to 7 for the tubes. The four options take rows 8 to 11,
        // and the empty row 12 below takes up the spare height.
        g->addWidget(tubeOptions_[i], 8 + static_cast<int>(i), 0, 1, 4);
    }
    g->setRowStretch(12, 1);
    return page;
}

QWidget* CPropertySheetR2Settings::buildCoins() {
    auto* page = new QWidget(tabs_);
    auto* g = new QGridLayout(page);
    g->setVerticalSpacing(1);
    g->addWidget(new QLabel(text("Single inhibit"), page), 0, 1);
    auto* security = new QLabel(text("Security level"), page);
    security->setAlignment(Qt::AlignCenter);
    g->addWidget(security, 0, 2, 1, 3);
    const std::array<const char*, 3> levels{"normal", "narrow", "super narrow"};
    for (std::size_t l = 0; l < levels.size(); ++l) {
        g->addWidget(new QLabel(text(levels[l]), page), 1, static_cast<int>(l) + 2);
    }
    for (std::size_t ch = 0; ch < inhibit_.size(); ++ch) {
        // Two heading rows come first, so channel 1 (index 0) is on row 2.
        const int row = static_cast<int>(ch) + 2;
        g->addWidget(new QLabel(text("Channel %1").arg(ch + 1), page), row, 0);
        inhibit_[ch] = new QCheckBox(page);
        app::ui::SetCtrlId(inhibit_[ch], kInhibitIds + static_cast<int>(ch));
        g->addWidget(inhibit_[ch], row, 1);
        // All radio buttons of this page have the same parent and would otherwise exclude each
        // other across the channels: choosing a level for channel 2 would clear the one of channel
        // 1. A group for each channel keeps the choices apart.
        auto* group = new QButtonGroup(page);
        for (std::size_t l = 0; l < 3; ++l) {
            auto* b = new QRadioButton(page);
            app::ui::SetCtrlId(b, kLevelIds + 3 * static_cast<int>(ch) + static_cast<int>(l));
            group->addButton(b);
            // The index is also the value of the level in the form: 0 normal, 1 narrow, 2 super
            // narrow.
            level_[ch][l] = b;
            g->addWidget(b, row, static_cast<int>(l) + 2);
        }
    }
    g->setRowStretch(static_cast<int>(inhibit_.size()) + 2, 1); // the headings stay on their rows
    return page;
}

QWidget* CPropertySheetR2Settings::buildMisc() {
    auto* page = new QWidget(tabs_);
    auto* v = new QVBoxLayout(page);
    auto* basic = new QGroupBox(text("Basic settings"), page);
    auto* fb = new QFormLayout(basic);
    currency_ = Edit(kCurrencyId, basic);
    baseValue_ = Edit(kBaseValueId, basic);
    fb->addRow(text("Currency Code:"), currency_);
    fb->addRow(text("Base value:"), baseValue_);
    v->addWidget(basic);
    auto* special = new QGroupBox(text("Special settings"), page);
    auto* fs = new QFormLayout(special);
    wakeUp_ = Edit(kWakeUpId, special);
    fs->addRow(text("Wake-up-time (sec.)"), wakeUp_);
    blockCashBox_ = new QCheckBox(text("Block cash box coins when filling"), special);
    app::ui::SetCtrlId(blockCashBox_, kBlockCashBoxId);
    fs->addRow(blockCashBox_);
    v->addWidget(special);
    auto* keyboard = new QGroupBox(text("Keyboard"), page);
    auto* fk = new QVBoxLayout;
    // The order is fixed by fill() and form(): 0 stands for Enabled, 1 for Disabled, 2 for
    // ByMachine.
    const std::array<const char*, 3> keys{"Inventory keys enabled", "Inventory keys disabled",
                                          "Inventory keys can be enabled by machine"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The group box as common parent makes the three exclude each other, so no button group is
        // needed here.
        keys_[i] = new QRadioButton(text(keys[i]), keyboard);
        app::ui::SetCtrlId(keys_[i], kKeyIds + static_cast<int>(i));
        fk->addWidget(keys_[i]);
    }
    keyboard->setLayout(fk);
    v->addWidget(keyboard);
    v->addStretch();
    return page;
}

void CPropertySheetR2Settings::showPage(int page) {
    // Runs through the same signal as a click on a tab. Before the reading is over, pageLeft()
    // returns early, so choosing a page then posts nothing.
    tabs_->setCurrentIndex(page);
}

void CPropertySheetR2Settings::fill(const R2SettingsForm& f) {
    device_[0]->setText(Q(f.deviceNumber));
    device_[1]->setText(Q(f.model));
    device_[2]->setText(Q(f.softwareVersion));
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        tubes_[t][0]->setText(Q(f.tubes[t].maxNumber));
        tubes_[t][1]->setText(Q(f.tubes[t].securityStock));
        tubes_[t][2]->setText(Q(f.tubes[t].floatLevel));
    }
    for (std::size_t i = 0; i < tubeOptions_.size(); ++i) {
        tubeOptions_[i]->setChecked(f.tubeOptions[i]);
    }
    for (std::size_t ch = 0; ch < inhibit_.size(); ++ch) {
        inhibit_[ch]->setChecked(f.inhibited[ch]);
        QButtonGroup* group = level_[ch][0]->group();
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while the three are set and restored afterwards.
        group->setExclusive(false); // a level the sheet does not know selects none of the three
        for (std::size_t l = 0; l < 3; ++l) {
            level_[ch][l]->setChecked(f.securityLevel[ch] == static_cast<int>(l));
        }
        group->setExclusive(true);
    }
    currency_->setText(Q(f.currencyCode));
    baseValue_->setText(Q(f.baseValue));
    wakeUp_->setText(Q(f.wakeUpTime));
    blockCashBox_->setChecked(f.blockCashBoxCoins);
    keys_[0]->setChecked(f.keys == R2Keys::Enabled);
    keys_[1]->setChecked(f.keys == R2Keys::Disabled);
    keys_[2]->setChecked(f.keys == R2Keys::ByMachine);
}

R2SettingsForm CPropertySheetR2Settings::form() const {
    // Starts from the last published form, so values that have no editable field, such as the
    // device number, are carried over unchanged.
    R2SettingsForm f = shown_.form;
    for (std::size_t t = 0; t < tubes_.size(); ++t) {
        // Filled by position: maximum number, security stock, float level, the same columns fill()
        // writes.
        f.tubes[t] = {S(tubes_[t][0]->text()), S(tubes_[t][1]->text()), S(tubes_[t][2]->text())};
    }
    for (std::size_t i = 0; i < tubeOptions_.size(); ++i) {
        f.tubeOptions[i] = tubeOptions_[i]->isChecked();
    }
    for (std::size_t ch = 0; ch < inhibit_.size(); ++ch) {
        f.inhibited[ch] = inhibit_[ch]->isChecked();
        f.securityLevel[ch] = level_[ch][1]->isChecked() ? 1 : level_[ch][2]->isChecked() ? 2 : 0;
    }
    f.currencyCode = S(currency_->text());
    f.baseValue = S(baseValue_->text());
    f.wakeUpTime = S(wakeUp_->text());
    f.blockCashBoxCoins = blockCashBox_->isChecked();
    f.keys = keys_[1]->isChecked()   ? R2Keys::Disabled
             : keys_[2]->isChecked() ? R2Keys::ByMachine
                                     : R2Keys::Enabled;
    return f;
}

void CPropertySheetR2Settings::pageLeft(int page) {
    // Page 0 is the read-only device page and has nothing to hand over. Before the reading is over
    // the fields are still empty, and posting them would replace the presenter's values with
    // blanks.
    if (page == 0 || !shown_.opened) {
        return;
    }
    // form() is evaluated while the job is being made, on the thread of the widgets; the job
    // itself works on that copy and never reads a field. The page number goes along with the whole
    // form.
    host_.post([presenter = presenter_, page, f = form()](mdb::Bus& /*bus*/) {
        presenter->leavePage(static_cast<R2Page>(page), f);
    });
}

void CPropertySheetR2Settings::confirm(bool close) {
    // The visible page has not been left yet, so its edits must be handed over here. This job has
    // to be queued before the one that writes, or the latest entries would be missing from what is
    // sent.
    pageLeft(current_);
    // Written by the bus job and read by the completion, so both share it; this function has
    // returned by then.
    auto result = std::make_shared<R2Settings::Confirm>();
    host_.post(
        [presenter = presenter_, result](mdb::Bus& bus) { *result = presenter->confirm(bus); },
        [this, result, close] {
            using Outcome = R2Settings::Confirm::Outcome;
            // Hides the member text() in this function: numbers from the main text table are
            // needed here, not the captions of the sheet.
            const auto text = [this](int n) { return Q(app::MainText(context_.state, n)); };
            switch (result->outcome) {
            case Outcome::Failed:
                // The first argument fills %1 with the table and the second fills %2 with the
                // result code.
                app::ui::ShowMessage(this, text(kTextFailedTable).arg(result->request).arg(result->result),
                                     text(kCaptionError), QMessageBox::Critical);
                return; // the sheet stays changed and open: nothing counts as saved
            case Outcome::NotRead:
                app::ui::ShowMessage(this, text(kTextNotRead), text(kCaptionError), QMessageBox::Critical);
                return;
            case Outcome::Refused:
                app::ui::ShowMessage(this, text(kTextBadCode), text(kCaptionError), QMessageBox::Critical);
                return;
            case Outcome::Written:
            case Outcome::NothingToSend:
                break;
            }
            // Reached only when the values were written or there was nothing to send. The three
            // error cases return earlier, so the sheet stays open with Apply as it was and the
            // user can correct the entry or try again.
            apply_->setEnabled(false);
            if (close) {
                // Only Ok gets here; Apply passes false and leaves the sheet open.
                closeAfterBus(QDialog::Accepted);
            }
        });
}

void CPropertySheetR2Settings::render(Published& p) {
    // Must be worked out before shown_ is overwritten: it is true only for the snapshot in which
    // opened changes from false to true.
    const bool first = !shown_.opened && p.opened;
    shown_ = p;
    progress_->setValue(p.tablesDone);
    // With no table done the text names table 50, with one done table 51. The value that follows
    // the second table is not seen, because the label is hidden below.
    readingText_->setText(text("Reading table %1 ...").arg(50 + p.tablesDone));
    if (!p.opened) {
        // Closes the reading loop: each snapshot that is not yet opened asks for the next step,
        // and the loop ends when the presenter stops reading.
        readNext();
        return;
    }
    if (first) {
        // Done once only. Later snapshots, for instance after a page was left, update shown_ but
        // not the fields, so they cannot overwrite what the user is typing.
        fill(p.form);
        tabs_->setEnabled(true);
        readingText_->hide();
        progress_->hide();
        cancel_->hide();
    }
}

} // namespace tolvan::service::ui
