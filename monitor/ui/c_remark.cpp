#include "monitor/ui/c_remark.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tolvan::monitor::ui {
namespace {

QString Text(const app::AppState& state, int n) {
    return QString::fromStdString(app::MainText(state, n));
}

} // namespace

CRemark::CRemark(const app::AppState& state, const std::string& remarks, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("   ") + Text(state, 166));
    auto* label = new QLabel(Text(state, 167), this);
    app::ui::SetCtrlId(label, 1708);
    edit_ = new QPlainTextEdit(this);
    app::ui::SetCtrlId(edit_, 1703);
    edit_->setMinimumSize(460, 220);
    if (!remarks.empty()) {
        QString text = QString::fromStdString(remarks);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit_->setPlainText(text);
    }
    auto* exit = new QPushButton(Text(state, 4), this);
    app::ui::SetCtrlId(exit, 1);
    exit->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

void CRemark::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus();
    edit_->moveCursor(QTextCursor::Start);
}

std::string CRemark::remarks() const {
    QString text = edit_->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

} // namespace tolvan::monitor::ui
