/*
 * Holds the helpers that simulator windows use to build their controls and to show results.
 * Controls get their id when they are made; AddPicture also enters pictures in a map by id, and
 * RenderPictures later uses that map to show or hide them. Messages and failed saves go through
 * ShowMessage, so an installed hook catches them too.
 */
#include "kit/ui/simulator_dialog.h"

#include "app/cointype.h"
#include "app/settings_file.h"
#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "kit/ui/simulator_artwork.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tolvan::simulators::ui {

QPushButton* MakeButton(QWidget* parent, int id, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    // Inside a dialog a push button is auto-default, and Enter would press it.
    b->setAutoDefault(false);
    app::ui::SetCtrlId(b, id);
    return b;
}

QLineEdit* MakeDisplay(QWidget* parent, int id, int width) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setMinimumWidth(width);
    e->setMaximumWidth(width * 2);
    app::ui::SetCtrlId(e, id);
    return e;
}

QLabel* MakeLabel(QWidget* parent, int id, const QString& text) {
    auto* l = new QLabel(text, parent);
    app::ui::SetCtrlId(l, id);
    return l;
}

void AddPicture(QBoxLayout& row, std::map<int, QLabel*>& controls, int id, QSize size, bool keepPlace) {
    constexpr int kFirstControl = 1000;
    auto* picture = new QLabel(row.parentWidget());
    picture->setPixmap(SimulatorPicture(id, size));
    picture->setFixedSize(size);
    // Ids below 1000 are plain decoration: they stay out of the map, so RenderPictures can't hide
    // them.
    if (id >= kFirstControl) {
        app::ui::SetCtrlId(picture, id);
        controls[id] = picture;
    }
    if (keepPlace) {
        QSizePolicy policy = picture->sizePolicy();
        // The layout keeps the hidden picture's space, so its neighbours don't jump when it
        // blinks.
        policy.setRetainSizeWhenHidden(true);
        picture->setSizePolicy(policy);
    }
    row.addWidget(picture);
}

std::array<std::uint8_t, 4> KeepCointype(app::AppState& state, QWidget* parent, const std::string& cointype) {
    // Set before saving and not rolled back: after a failed save the new value still applies in
    // memory, and its bytes are returned either way.
    state.Settings.Cointype = cointype;
    if (SaveSettings(state) != app::SaveResult::Saved) {
        app::ui::ShowMessage(parent, QString::fromStdString(app::MainText(state, app::kSaveFailedText)),
                             QString::fromStdString(app::MainText(state, app::kErrorCaptionText)),
                             QMessageBox::Critical);
    }
    return app::CointypeBytes(cointype);
}

void ShowUserMessages(QWidget* parent, const std::vector<UserMessage>& messages) {
    for (const UserMessage& m : messages) {
        const QMessageBox::Icon icon =
            m.icon == MessageIcon::Error
                ? QMessageBox::Critical
                : (m.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information);
        app::ui::ShowMessage(parent, QString::fromStdString(m.text), QString::fromStdString(m.caption), icon);
    }
}

void RenderPictures(const std::map<int, QLabel*>& controls, const std::map<int, bool>& shown) {
    for (const auto& [id, visible] : shown) {
        // Ids without a picture are skipped, and pictures not named in shown stay as they are.
        if (const auto it = controls.find(id); it != controls.end()) {
            it->second->setVisible(visible);
        }
    }
}

bool SwallowEnter(QKeyEvent* event) {
    // Qt reports the main Return key and the keypad's Enter as different keys.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    // An accepted key event isn't passed on to the parent widget.
    event->accept();
    return true;
}

} // namespace tolvan::simulators::ui
