#include "hosts/ui/c_optional.h"

#include "hosts/k7_optional_features.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <array>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

// A status light: checked or not, never a choice of the user's.
QRadioButton* Light(const QString& text, bool on, int id, QWidget* parent) {
    auto* r = new QRadioButton(text, parent);
    r->setAutoExclusive(false);
    r->setChecked(on);
    r->setAttribute(Qt::WA_TransparentForMouseEvents);
    app::ui::SetCtrlId(r, id);
    return r;
}

} // namespace

COptional::COptional(const std::string& hexAnswer, int mode, const std::vector<std::string>& texts,
                     QWidget* parent)
    : QDialog(parent) {
    const K7OptionalFeatures f = ReadOptionalFeatures(hexAnswer);
    auto* layout = new QVBoxLayout(this);
    if (mode == 0) {
        auto* digits = new QLineEdit(QString::fromStdString(f.lastFour), this);
        digits->setReadOnly(true);
        app::ui::SetCtrlId(digits, 1757);
        auto* feature = new QCheckBox(Text(texts, 85), this);
        feature->setChecked(f.firstFeature);
        feature->setAttribute(Qt::WA_TransparentForMouseEvents);
        app::ui::SetCtrlId(feature, 2083);
        layout->addWidget(digits);
        layout->addWidget(feature);
        FrameSubDialog(*this, QStringLiteral("Optional Features"), QStringLiteral("OK"), *layout);
        return;
    }
    auto* row = new QHBoxLayout;
    auto* fbyteLabel = new QLabel(QStringLiteral("FBYTE4 :"), this);
    auto* fbyte = new QLineEdit(QString::fromStdString(f.fbyte4), this);
    fbyte->setReadOnly(true);
    app::ui::SetCtrlId(fbyte, 1758);
    row->addWidget(fbyteLabel);
    row->addWidget(fbyte);
    layout->addLayout(row);
    if (mode == 1) {
        auto* tubes = new QGroupBox(Text(texts, 12), this);
        app::ui::SetCtrlId(tubes, 2095);
        auto* tubeRow = new QHBoxLayout;
        tubes->setLayout(tubeRow);
        const std::array<const char*, 4> names{"L", "ML", "MR", "R"};
        for (std::size_t b = 0; b < names.size(); ++b) {
            tubeRow->addWidget(
                Light(QString::fromLatin1(names[b]), f.tubeFull[b], 2087 + static_cast<int>(b), tubes));
        }
        layout->addWidget(tubes);
    }
    auto* chute = new QGroupBox(Text(texts, 15), this);
    app::ui::SetCtrlId(chute, 2096);
    auto* chuteRow = new QHBoxLayout;
    chute->setLayout(chuteRow);
    const std::array<const char*, 3> chuteNames{"F", "CP4", "CP3"};
    for (std::size_t b = 0; b < chuteNames.size(); ++b) {
        chuteRow->addWidget(
            Light(QString::fromLatin1(chuteNames[b]), f.chute[b], 2097 + static_cast<int>(b), chute));
    }
    layout->addWidget(chute);
    FrameSubDialog(*this, Text(texts, 85), QStringLiteral("OK"), *layout);
}

} // namespace tolvan::simulators::ui
