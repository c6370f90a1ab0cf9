/*
 * Edits the production settings of a changer in a form. record_ is the centre: fill() unpacks it
 * into the widgets and takeFields() packs the widgets back into it. Sending and saving take the
 * fields first and then hand the record to the bus or a file, while a successful receive or load
 * replaces record_ and refills the form. Bus jobs work on copies, and their outcome is applied in
 * a completion callback. The changer family, derived from the model code, decides how the bytes
 * are laid out and whether a transfer is possible at all.
 */
#include "service/ui/production/c_fertigung.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "platform/file_io.h"
#include "service/production/production_exchange.h"
#include "service/settings/settings_file.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <memory>

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr std::size_t kRecordFileBytes = 512;
constexpr std::array<const char*, 4> kTubes{"L", "ML", "MR", "R"};
constexpr int kFirstMaxId = 1757;
constexpr int kFirstSecurityId = 1761;
constexpr int kFirstFloatId = 1765;
constexpr char kCommunicationError[] = "Komunikationsfehler ";

// The default for ask_, which save() and load() call to get a path. Cancelling gives an empty
// string. The slot picks the suggested name when saving and plays no part when opening.
QString AskRecordFile(QWidget* parent, bool save, ProductionSlot slot) {
    if (save) {
        const QString name = slot == ProductionSlot::GoodsOut ? QStringLiteral("Warenausgang.BIN.BIN")
                                                              : QStringLiteral("Kundeneinstellung.BIN.BIN");
        return QFileDialog::getSaveFileName(parent, {}, name,
                                            QStringLiteral("Binary Data (*.BIN);;Alle Dateien (*)"));
    }
    return QFileDialog::getOpenFileName(parent, {}, QStringLiteral("."),
                                        QStringLiteral("Binary Data (*.BIN);;Alle Dateien (*)"));
}

// The single inhibit's channels 1..16 and 17..20 have ids of two ranges.
int InhibitId(std::size_t channel) {
    // The channel counts from 0: index 15 gives 2043, index 16 starts the second range at 1066,
    // and index 19 gives 1069.
    return channel < 16 ? 2028 + static_cast<int>(channel) : 1066 + static_cast<int>(channel - 16);
}

// Works for controls whose constructor takes the text and then the parent, such as buttons and
// check boxes. The parent owns the result.
template <class Control>
Control* Make(QWidget* parent, int id, const QString& text) {
    auto* c = new Control(text, parent);
    app::ui::SetCtrlId(c, id);
    return c;
}

QLineEdit* Field(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    app::ui::SetCtrlId(e, id);
    e->setMaximumWidth(48);
    // Every field is one byte of the record: a larger number would reach the changer cut short.
    static const QRegularExpression kByte(QStringLiteral("25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9]"));
    // The validator matches the whole text: 255 fits the first branch, while 256 fits none and
    // cannot be typed. An empty field counts as unfinished rather than wrong, so it can be left
    // blank and reaches form() as empty text.
    e->setValidator(new QRegularExpressionValidator(kByte, e));
    return e;
}

} // namespace

CFertigung::CFertigung(app::ui::ProgramContext& context, ProductionRecords& production, int changerModelCode,
                       QWidget* parent)
    : BusDialog(context.bus, parent), context_(context), production_(production),
      family_(ProductionFamilyOf(changerModelCode)), ask_(AskRecordFile) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("Fertigungseinstellungen"));
    // Must come before fill() and the loop below, which both use the widgets made here.
    build();
    fill();
    // An empty family_ compares unequal to K5000, so an unrecognised model leaves these fields
    // enabled.
    if (family_ == ProductionFamily::K5000) { // tables 39 and 40 have no place for these
        // Inhibit indices 16 to 19 are the buttons labelled 17 to 20. The controls are disabled
        // but stay in place, since fill() and form() go on using them.
        for (QWidget* w : std::initializer_list<QWidget*>{wakeUp_, stringAddition_, hopper_, inhibit_[16],
                                                          inhibit_[17], inhibit_[18], inhibit_[19]}) {
            w->setEnabled(false);
        }
    }
}

CFertigung::~CFertigung() {
    // Called while the members still exist, because the completion callbacks of receive() and
    // send() write to record_ and the buttons.
    stopBus();
}

void CFertigung::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildKeyboard());
    top->addWidget(buildTubes());
    layout->addLayout(top);
    // The layouts returned by buildOptions() and buildButtons() have no parent until addLayout()
    // hands them to this one.
    layout->addLayout(buildOptions());
    layout->addWidget(buildInhibits());
    layout->addLayout(buildButtons());
}

// The inventory keys: free, locked, or locked but freed by the vending machine.
QGroupBox* CFertigung::buildKeyboard() {
    // Radio buttons with the same parent exclude one another, so the group box makes these three a
    // single choice. The array index is the keyboard value that fill() and form() exchange with
    // the record.
    auto* keys = new QGroupBox(QStringLiteral("Tastatur"), this);
    auto* k = new QVBoxLayout(keys);
    keyboard_[0] = Make<QRadioButton>(keys, 1620, QStringLiteral("Inventurtasten freigeschaltet"));
    keyboard_[1] = Make<QRadioButton>(keys, 1621, QStringLiteral("Inventurtasten gesperrt"));
    keyboard_[2] = Make<QRadioButton>(keys, 1622, QStringLiteral("Inventurtasten gesperrt, aber vom"));
    for (QRadioButton* r : keyboard_) {
        k->addWidget(r);
    }
    // A radio button does not wrap its text, so the third caption runs on in this label, indented
    // to sit under the caption rather than under the button.
    auto* second = new QLabel(QStringLiteral("vom Automaten freischaltbar"), keys);
    second->setIndent(22);
    k->addWidget(second);
    k->addStretch();
    return keys;
}

// Maximum count, security stock and float level of the four tubes.
QGroupBox* CFertigung::buildTubes() {
    auto* tubes = new QGroupBox(QStringLiteral("Tubendaten"), this);
    auto* g = new QGridLayout(tubes);
    g->addWidget(new QLabel(QStringLiteral("Maximale Anzahl :"), tubes), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Sicherheitsbestand :"), tubes), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Füllstand :"), tubes), 3, 0);
    // Row 0 holds the tube names and column 0 the captions, so tube t goes into column t + 1. Tube
    // MR (t = 2) lands in column 3 with the ids 1759, 1763 and 1767.
    for (std::size_t t = 0; t < 4; ++t) {
        const int c = static_cast<int>(t) + 1;
        const int offset = static_cast<int>(t);
        g->addWidget(new QLabel(QLatin1String(kTubes[t]), tubes), 0, c, Qt::AlignHCenter);
        maxNumber_[t] = Field(tubes, kFirstMaxId + offset);
        security_[t] = Field(tubes, kFirstSecurityId + offset);
        floatLevel_[t] = Field(tubes, kFirstFloatId + offset);
        g->addWidget(maxNumber_[t], 1, c);
        g->addWidget(security_[t], 2, c);
        g->addWidget(floatLevel_[t], 3, c);
    }
    return tubes;
}

// The option boxes beside the wake-up value, the string addition and the hopper.
QHBoxLayout* CFertigung::buildOptions() {
    auto* middle = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* o = new QVBoxLayout(options);
    paySecurity_ = Make<QCheckBox>(options, 1288, QStringLiteral("Sicherheitsbestand auszahlbar"));
    noCorrection_ = Make<QCheckBox>(options, 1289, QStringLiteral("Keine Korrektur der Tubenzähler"));
    blockCashbox_ = Make<QCheckBox>(options, 1290, QStringLiteral("Kassenmünzen beim Füllen sperren"));
    permanentReturn_ = Make<QCheckBox>(options, 1291, QStringLiteral("Code 9 Spanien"));
    reroute_ = Make<QCheckBox>(options, 1292, QStringLiteral("Kassenumleitung bei Fadenzugabe"));
    for (QCheckBox* c : {paySecurity_, noCorrection_, blockCashbox_, permanentReturn_, reroute_}) {
        o->addWidget(c);
    }
    middle->addWidget(options); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its layout
    auto* values = new QFormLayout;
    wakeUp_ = Field(this, 1769);
    stringAddition_ = Field(this, 1770);
    values->addRow(new QLabel(QStringLiteral("Weckeinstellung (Wert) :"), this), wakeUp_);
    values->addRow(new QLabel(QStringLiteral("Fadenzugabe :"), this), stringAddition_);
    hopper_ = Make<QCheckBox>(this, 1293, QStringLiteral("Hopper aktiviert"));
    values->addRow(hopper_);
    middle->addLayout(values);
    return middle;
}

QGroupBox* CFertigung::buildInhibits() {
    // Each click toggles one channel on its own.
    auto* inhibit = new QGroupBox(QStringLiteral("Einzelsperrung Münzkanäle"), this);
    auto* i = new QGridLayout(inhibit);
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        inhibit_[c] = Make<QRadioButton>(inhibit, InhibitId(c), QString::number(c + 1));
        // Radio buttons with a common parent are exclusive by default; left so, checking one
        // channel would clear the others.
        inhibit_[c]->setAutoExclusive(false);
        // Ten channels to a row: index 13, labelled 14, sits in row 1, column 3.
        i->addWidget(inhibit_[c], static_cast<int>(c / 10), static_cast<int>(c % 10));
    }
    return inhibit; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its grid
}

// Receive and send over the bus, save and load the two records, OK.
QGridLayout* CFertigung::buildButtons() {
    auto* buttons = new QGridLayout;
    // The two bus buttons are kept as members because setBusy() switches them; the others are not
    // needed after this function.
    busButtons_[0] = Make<QPushButton>(this, 1656, QStringLiteral("Daten vom GW &empfangen"));
    busButtons_[1] = Make<QPushButton>(this, 1657, QStringLiteral("Daten zum GW &senden"));
    auto* saveGoodsOut = Make<QPushButton>(this, 1654, QStringLiteral("Speichern W&arenausgang"));
    auto* saveCustomer = Make<QPushButton>(this, 1655, QStringLiteral("S&peichern Kundeneinstellung"));
    auto* loadGoodsOut = Make<QPushButton>(this, 1652, QStringLiteral("Laden &Warenausgang"));
    auto* loadCustomer = Make<QPushButton>(this, 1653, QStringLiteral("Laden &Kundeneinstellung"));
    auto* ok = Make<QPushButton>(this, 1, QStringLiteral("OK"));
    buttons->addWidget(busButtons_[0], 0, 0);
    buttons->addWidget(busButtons_[1], 1, 0);
    buttons->addWidget(saveGoodsOut, 0, 1);
    buttons->addWidget(saveCustomer, 1, 1);
    buttons->addWidget(loadGoodsOut, 0, 2);
    buttons->addWidget(loadCustomer, 1, 2);
    buttons->addWidget(ok, 1, 3);

    connect(busButtons_[0], &QPushButton::clicked, this, [this] { receive(); });
    connect(busButtons_[1], &QPushButton::clicked, this, [this] { send(); });
    connect(saveGoodsOut, &QPushButton::clicked, this, [this] { save(ProductionSlot::GoodsOut); });
    connect(saveCustomer, &QPushButton::clicked, this, [this] { save(ProductionSlot::Customer); });
    connect(loadGoodsOut, &QPushButton::clicked, this, [this] { load(ProductionSlot::GoodsOut); });
    connect(loadCustomer, &QPushButton::clicked, this, [this] { load(ProductionSlot::Customer); });
    // Takes no fields over into record_; that happens in send() and save().
    connect(ok, &QPushButton::clicked, this, [this] { closeAfterBus(QDialog::Accepted); });
    return buttons;
}

// Shows record_ as it stands and overwrites whatever was typed, so it follows a change of record_
// and never precedes takeFields() on the way out.
void CFertigung::fill() {
    const ProductionForm f = ProductionFormFromRecord(record_, family());
    // The value is used as an index into three buttons and so has to be 0, 1 or 2. Checking one
    // button clears the other two.
    keyboard_[static_cast<std::size_t>(f.keyboard)]->setChecked(true);
    for (std::size_t t = 0; t < 4; ++t) {
        maxNumber_[t]->setText(Q(f.maxNumber[t]));
        security_[t]->setText(Q(f.securityStock[t]));
        floatLevel_[t]->setText(Q(f.floatLevel[t]));
    }
    paySecurity_->setChecked(f.paySecurityStock);
    noCorrection_->setChecked(f.noTubeCounterCorrection);
    blockCashbox_->setChecked(f.blockCashboxWhenFilling);
    permanentReturn_->setChecked(f.permanentReturn);
    reroute_->setChecked(f.rerouteOnString);
    wakeUp_->setText(Q(f.wakeUp));
    stringAddition_->setText(Q(f.stringAddition));
    hopper_->setChecked(f.hopperActivated);
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        inhibit_[c]->setChecked(f.inhibit[c]);
    }
}

// The reverse of fill(): gathers the widgets into a form without touching record_. Numbers stay
// text here and are converted when the form is packed into the record.
ProductionForm CFertigung::form() const {
    ProductionForm f;
    // Falls back to 0, the first button's value, when neither of the other two is checked.
    f.keyboard = keyboard_[1]->isChecked() ? 1 : keyboard_[2]->isChecked() ? 2 : 0;
    for (std::size_t t = 0; t < 4; ++t) {
        f.maxNumber[t] = S(maxNumber_[t]->text());
        f.securityStock[t] = S(security_[t]->text());
        f.floatLevel[t] = S(floatLevel_[t]->text());
    }
    f.paySecurityStock = paySecurity_->isChecked();
    f.noTubeCounterCorrection = noCorrection_->isChecked();
    f.blockCashboxWhenFilling = blockCashbox_->isChecked();
    f.permanentReturn = permanentReturn_->isChecked();
    f.rerouteOnString = reroute_->isChecked();
    f.wakeUp = S(wakeUp_->text());
    f.stringAddition = S(stringAddition_->text());
    f.hopperActivated = hopper_->isChecked();
    for (std::size_t c = 0; c < inhibit_.size(); ++c) {
        f.inhibit[c] = inhibit_[c]->isChecked();
    }
    return f;
}

void CFertigung::takeFields() {
    // record_ is passed in as the target rather than built anew, so whatever the packing leaves
    // untouched keeps its earlier value.
    ProductionFormToRecord(form(), family(), record_);
}

// Keeps a second transfer from being started while one is under way. The file buttons stay usable
// meanwhile.
void CFertigung::setBusy(bool busy) {
    for (QPushButton* b : busButtons_) {
        b->setEnabled(!busy);
    }
}

void CFertigung::receive() {
    // Without a known family the layout to ask for is unknown, so nothing goes out on the bus.
    if (!family_) {
        return;
    }
    struct Received {
        int result = 0;
        ProductionRecordBytes record;
    };
    // Shared by the bus job and the completion callback, which both outlive this function. The job
    // fills this copy, so record_ is not touched from the bus side.
    auto received = std::make_shared<Received>(Received{0, record_});
    setBusy(true);
    runOnBus(
        [received, family = *family_](mdb::Bus& bus) {
            received->result = ReceiveProductionRecord(bus, family, received->record);
        },
        [this, received] {
            setBusy(false);
            if (received->result != 0) {
                app::ui::ShowMessage(this, QLatin1String(kCommunicationError), QStringLiteral("Message"),
                                     QMessageBox::Critical);
                // A failed transfer leaves record_ and the form as they were; a partly received
                // copy is dropped with its last pointer.
                return;
            }
            // Replaces the record first, then redraws from it; edits made during the transfer are
            // overwritten.
            record_ = received->record;
            fill();
        });
}

void CFertigung::send() {
    if (!family_) {
        return;
    }
    // Packs the typed values before the job is queued, since the job itself must not read widgets.
    takeFields();
    auto result = std::make_shared<int>(0);
    setBusy(true);
    // The record is captured by value, so typing, loading or saving during the transfer does not
    // change what is being sent.
    runOnBus([result, family = *family_,
              record = record_](mdb::Bus& bus) { *result = SendProductionRecord(bus, family, record); },
             [this, result] {
                 setBusy(false);
                 if (*result != 0) {
                     app::ui::ShowMessage(this, QLatin1String(kCommunicationError), QStringLiteral("Message"),
                                          QMessageBox::Critical);
                 }
             });
}

void CFertigung::save(ProductionSlot slot) {
    // Runs before the file question, so record_ has the typed values even if the question is
    // cancelled.
    takeFields();
    const QString name = ask_(this, true, slot);
    // An empty name ends the condition before a file is written.
    const bool ok =
        !name.isEmpty() && platform::WriteFileAtomically(S(name), WriteProductionRecord(record_, family())) ==
                               platform::WriteStatus::Ok;
    app::ui::ShowMessage(this, Q(app::MainText(context_.state, ok ? 97 : 98)), {},
                         ok ? QMessageBox::Information : QMessageBox::Critical);
}

void CFertigung::load(ProductionSlot slot) {
    const QString name = ask_(this, false, slot);
    if (name.isEmpty()) {
        return;
    }
    // The limit bounds how much of the chosen file is read, however large it is.
    const auto text = platform::ReadFilePrefix(S(name), kRecordFileBytes);
    if (!text) {
        app::ui::ShowMessage(this, Q(app::MainText(context_.state, 103)), {}, QMessageBox::Critical);
        return;
    }
    // A record of the other family would show its bytes in the wrong fields and be saved again
    // under this window's family.
    ProductionRecordBytes bytes{};
    // This starting value has no meaning unless ReadProductionRecord() returns 0, which is why the
    // result is tested first.
    ProductionFamily fileFamily = ProductionFamily::V20V30;
    // Comes before LoadProductionRecord(), so a file of the other family never reaches
    // production_. A file that cannot be read as a record passes this test and is reported below
    // with its reason.
    if (ReadProductionRecord(*text, bytes, fileFamily) == 0 && fileFamily != family()) {
        app::ui::ShowMessage(this,
                             fileFamily == ProductionFamily::K5000
                                 ? QStringLiteral("Keine V20 Einstellungsdatei !")
                                 : QStringLiteral("Keine K5000 Einstellungsdatei !"),
                             QStringLiteral("Fehler"), QMessageBox::Critical);
        return;
    }
    // Loads into the chosen slot of production_, which belongs to the caller; the window's own
    // record_ follows further down, after the result has been checked.
    const int result = LoadProductionRecord(*text, slot, production_);
    if (result != 0) {
        // One result code marks a foreign file; every other failure is reported as an incomplete
        // one.
        const QString why = result == kSettingsFileForeign
                                ? QStringLiteral("Keine Tolvan Einstellungsdatei !")
                                : QStringLiteral("Einstellungsdatei unvollständig !");
        app::ui::ShowMessage(this, why, QStringLiteral("Fehler"), QMessageBox::Critical);
        return;
    }
    const ProductionRecords& loaded = production_;
    // Shows the slot just loaded; the other slot does not affect the form.
    record_ = slot == ProductionSlot::GoodsOut ? loaded.goodsOut : loaded.customer;
    fill();
}

void OpenFertigung(app::ui::ProgramContext& context, ProductionRecords& production, QWidget* parent,
                   int changerModelCode) {
    // The dialog keeps references to context and production, so both must outlive exec(), which
    // returns when the window closes. Files loaded in the window remain in production afterwards.
    CFertigung dialog(context, production, changerModelCode, parent);
    dialog.exec();
}

// For callers that have no model code: passes 5, from which the constructor derives the family as
// for any other code.
void OpenFertigung(app::ui::ProgramContext& context, ProductionRecords& production, QWidget* parent) {
    constexpr int kV20V30 = 5;
    OpenFertigung(context, production, parent, kV20V30);
}

} // namespace tolvan::service::ui
