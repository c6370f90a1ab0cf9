#include "simulators/ui/c_security.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QGridLayout>
#include <QIcon>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {

CSecurity::CSecurity(const QString& okText, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int t = 0; t < 16; ++t) {
        auto* b = new QRadioButton(QString::number(t), this);
        b->setAutoExclusive(false);
        b->setChecked(true);
        app::ui::SetCtrlId(b, 2046 + t);
        grid->addWidget(b, t / 8, t % 8);
        types_[static_cast<std::size_t>(t)] = b;
    }
    layout->addLayout(grid);
    FrameSubDialog(*this, QString(), okText, *layout);
    setWindowTitle(QStringLiteral("   Security Coin Acceptance"));
}

std::uint8_t CSecurity::mask(int firstType) const {
    unsigned m = 0;
    for (int i = 0; i < 8; ++i) {
        if (types_[static_cast<std::size_t>(firstType) + static_cast<std::size_t>(i)]->isChecked()) {
            m |= 1U << static_cast<unsigned>(i);
        }
    }
    return static_cast<std::uint8_t>(m);
}

} // namespace tolvan::simulators::ui
