#include "kit/ui/sub_dialog_frame.h"

#include "kit/ui/ctrl_id.h"

#include <QBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace tolvan::simulators::ui {

void FrameSubDialog(QDialog& dialog, const QString& caption, const QString& okText, QBoxLayout& layout) {
    dialog.setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    dialog.setWindowTitle(QStringLiteral("   ") + caption);
    auto* ok = new QPushButton(okText, &dialog);
    app::ui::SetCtrlId(ok, 1);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    app::ui::SetCtrlId(cancel, 2);
    cancel->hide();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace tolvan::simulators::ui
