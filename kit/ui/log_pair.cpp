#include "kit/ui/log_pair.h"

#include "kit/ui/ctrl_id.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tolvan::simulators::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// New lines come in at the top and old ones drop off the bottom: only those change, so the
// user's selection and scroll position stay (a cleared or trimmed log keeps nothing).
void Fill(QListWidget* list, const std::deque<std::string>& lines) {
    const auto shown = static_cast<std::size_t>(list->count());
    // The list becomes lines[0..added) on top of its own first lines.size() - added items.
    const auto fits = [&](std::size_t added) {
        const std::size_t kept = lines.size() - added;
        if (kept > shown) {
            return false;
        }
        for (std::size_t i = 0; i < kept; ++i) {
            if (list->item(static_cast<int>(i))->text() != Q(lines[added + i])) {
                return false;
            }
        }
        return true;
    };
    std::size_t added = 0;
    while (!fits(added)) {
        ++added; // ends at lines.size() at the latest
    }
    const std::size_t kept = lines.size() - added;
    for (std::size_t i = shown; i > kept; --i) {
        delete list->takeItem(static_cast<int>(i - 1));
    }
    for (std::size_t i = added; i > 0; --i) {
        list->insertItem(0, Q(lines[i - 1]));
    }
}

void SyncScroll(QListWidget* commands, QListWidget* answers) {
    commands->verticalScrollBar()->setValue(answers->verticalScrollBar()->value());
}

} // namespace

LogPair::LogPair(QWidget* parent, int commandId, int answerId)
    : commands_(new QListWidget(parent)), answers_(new QListWidget(parent)) {
    app::ui::SetCtrlId(commands_, commandId);
    app::ui::SetCtrlId(answers_, answerId);
    QListWidget* commands = commands_;
    QListWidget* answers = answers_;
    QObject::connect(commands, &QListWidget::currentRowChanged, answers, [answers](int row) {
        if (answers->currentRow() != row) {
            answers->setCurrentRow(row);
        }
    });
    QObject::connect(answers, &QListWidget::currentRowChanged, commands, [commands](int row) {
        if (commands->currentRow() != row) {
            commands->setCurrentRow(row);
        }
    });
    QObject::connect(answers->verticalScrollBar(), &QScrollBar::valueChanged, commands,
                     [commands, answers] { SyncScroll(commands, answers); });
}

void LogPair::render(const std::deque<std::string>& commandLines,
                     const std::deque<std::string>& answerLines) {
    if (commands_ == nullptr || answers_ == nullptr) {
        return; // a simulator without logs (the vending machine)
    }
    {
        // Both selections move down together; the shared-selection link would pull them apart.
        const QSignalBlocker commands(commands_);
        const QSignalBlocker answers(answers_);
        Fill(commands_, commandLines);
        Fill(answers_, answerLines);
    }
    SyncScroll(commands_, answers_);
}

} // namespace tolvan::simulators::ui
