/*
 * Edits two rows of 16 bits as toggles. The constructor decodes the setting text into masks_ and
 * sets the buttons from it; accept() copies the buttons back into the masks and encodes them as
 * text again. Both directions get field and bit from CoinEnableBit and ManualDispenseBit, so a
 * button is read from and written to the same place.
 */
#include "simulators/ui/c_cointype.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

// Indexed by coin type, because the ids do not run in sequence: type 0 has 1082, type 1 has 1034
// and type 6 has 1172. The manual row does run in sequence, from 1050 to 1065.
constexpr std::array<int, 16> kEnableIds{1082, 1034, 1036, 1037, 1038, 1039, 1172, 1173,
                                         1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049};
constexpr int kFirstManualId = 1050;

bool IsSet(const CointypeMasks& masks, MaskBit b) {
    return ((static_cast<unsigned>(masks[b.field]) >> static_cast<unsigned>(b.bit)) & 1U) != 0;
}

} // namespace

CCointype::CCointype(const std::string& cointype, const std::vector<std::string>& texts, QWidget* parent,
                     MaskDialogTexts captions)
    : QDialog(parent), masks_(ReadCointypeMasks(cointype)), cointype_(cointype) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* enableLabel = new QLabel(Text(texts, captions.enableText), this);
    app::ui::SetCtrlId(enableLabel, captions.enableId);
    auto* manualLabel = new QLabel(Text(texts, captions.manualText), this);
    app::ui::SetCtrlId(manualLabel, captions.manualId);
    grid->addWidget(enableLabel, 0, 0, 1, 16);
    grid->addWidget(manualLabel, 3, 0, 1, 16);
    for (int t = 0; t < 16; ++t) {
        auto* number = new QLabel(QString::number(t), this);
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, 1, t);
        auto* number2 = new QLabel(QString::number(t), this);
        number2->setAlignment(Qt::AlignCenter);
        grid->addWidget(number2, 4, t);
        auto* e = new QRadioButton(this);
        e->setAutoExclusive(false); // each click toggles its coin type alone
        e->setChecked(IsSet(masks_, CoinEnableBit(t)));
        app::ui::SetCtrlId(e, kEnableIds[static_cast<std::size_t>(t)]);
        grid->addWidget(e, 2, t, Qt::AlignCenter);
        auto* m = new QRadioButton(this);
        m->setAutoExclusive(false);
        m->setChecked(IsSet(masks_, ManualDispenseBit(t)));
        app::ui::SetCtrlId(m, kFirstManualId + t);
        grid->addWidget(m, 5, t, Qt::AlignCenter);
        enable_[static_cast<std::size_t>(t)] = e;
        manual_[static_cast<std::size_t>(t)] = m;
    }
    layout->addLayout(grid);
    FrameSubDialog(*this, Text(texts, captions.caption), Text(texts, 4), *layout);
}

void CCointype::accept() {
    // Changes one bit and keeps the rest of its field. With a field of 5, switching bit 1 on gives
    // 7, and switching bit 0 off gives 4. The work is done unsigned to keep the shifts and the
    // complement well defined.
    const auto apply = [this](MaskBit b, bool on) {
        const auto bit = 1U << static_cast<unsigned>(b.bit);
        auto mask = static_cast<unsigned>(masks_[b.field]);
        mask = on ? (mask | bit) : (mask & ~bit);
        masks_[b.field] = static_cast<int>(mask);
    };
    for (int t = 0; t < 16; ++t) {
        apply(CoinEnableBit(t), enable_[static_cast<std::size_t>(t)]->isChecked());
        apply(ManualDispenseBit(t), manual_[static_cast<std::size_t>(t)]->isChecked());
    }
    // The text must be ready before the base accept() closes the dialog, as the caller reads it
    // afterwards.
    cointype_ = WriteCointypeMasks(masks_);
    QDialog::accept();
}

} // namespace tolvan::simulators::ui
