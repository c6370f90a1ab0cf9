#include "simulators/ui/value_wheels_dialog.h"

#include "app/settings_file.h"
#include "app/text_tables.h"
#include "app/vmc_settings_of.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr int kSettleMs = 500;
constexpr int kRowIds = 18;  // the next row's controls are 18 ids further on
constexpr int kDigitIds = 3; // field, up, down per digit
constexpr int kFirstField = 2108;
constexpr std::array kValueIds{1591, 1592, 1593};
constexpr std::array kRowLabelIds{1437, 1438, 1439};

// Digit 1's field in row 1 is 2108; each digit adds three ids, each row 18. The arrows sit just
// before their field, up first, except for row 1's digit 1 (up 2107, down 2106).
int FieldId(std::size_t row, int digit) {
    return kFirstField + static_cast<int>(row) * kRowIds + (digit - 1) * kDigitIds;
}
int UpId(std::size_t row, int digit) {
    return row == 0 && digit == 1 ? FieldId(row, 1) - 1 : FieldId(row, digit) - 2;
}
int DownId(std::size_t row, int digit) {
    return row == 0 && digit == 1 ? FieldId(row, 1) - 2 : FieldId(row, digit) - 1;
}

} // namespace

ValueWheelsDialog::ValueWheelsDialog(app::ui::ProgramContext& context,
                                     const std::array<std::string, 3>& values, QWidget* parent)
    : QDialog(parent), context_(context) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    for (std::size_t r = 0; r < wheels_.size(); ++r) {
        wheels_[r].fill(values[r]);
    }
    build();
    settleNow();
    connect(&timer_, &QTimer::timeout, this, [this] { settleNow(); });
    timer_.start(kSettleMs);
}

void ValueWheelsDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    SetCtrlId(group, 1436);
    group_ = group;
    auto* grid = new QGridLayout(group);
    // Digit 6 in the first wheel column; the decimal point stands between digit 3 and digit 2.
    const auto column = [](int digit) { return 1 + ValueWheels::kDigits - digit + (digit <= 2 ? 1 : 0); };
    const int pointColumn = column(3) + 1;
    const int valueColumn = column(1) + 1;
    for (int digit = ValueWheels::kDigits; digit >= 1; --digit) {
        grid->addWidget(new QLabel(QStringLiteral("Digit %1").arg(digit), group), 0, column(digit));
    }
    for (std::size_t r = 0; r < wheels_.size(); ++r) {
        const int row = 1 + static_cast<int>(r);
        auto* label = new QLabel(group);
        SetCtrlId(label, kRowLabelIds[r]);
        rowLabels_[r] = label;
        grid->addWidget(label, row, 0);
        for (int digit = ValueWheels::kDigits; digit >= 1; --digit) {
            auto* cell = new QWidget(group);
            auto* cellGrid = new QGridLayout(cell);
            cellGrid->setContentsMargins(0, 0, 0, 0);
            cellGrid->setSpacing(1);
            auto* field = new QLineEdit(cell);
            field->setReadOnly(true);
            field->setFixedWidth(22);
            field->setAlignment(Qt::AlignCenter);
            SetCtrlId(field, FieldId(r, digit));
            digitFields_[r][static_cast<std::size_t>(digit - 1)] = field;
            auto* up = new QToolButton(cell);
            up->setArrowType(Qt::UpArrow);
            SetCtrlId(up, UpId(r, digit));
            auto* down = new QToolButton(cell);
            down->setArrowType(Qt::DownArrow);
            SetCtrlId(down, DownId(r, digit));
            cellGrid->addWidget(field, 0, 0, 2, 1);
            cellGrid->addWidget(up, 0, 1);
            cellGrid->addWidget(down, 1, 1);
            connect(up, &QToolButton::clicked, this, [this, r, digit] {
                wheels_[r].up(digit);
                showRow(r);
            });
            connect(down, &QToolButton::clicked, this, [this, r, digit] {
                wheels_[r].down(digit);
                showRow(r);
            });
            grid->addWidget(cell, row, column(digit));
        }
        auto* point = new QLabel(QStringLiteral("."), group);
        point->setObjectName(QStringLiteral("decimalPoint"));
        QFont bold = point->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() * 2);
        point->setFont(bold);
        point->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(point, row, pointColumn);
        valueFields_[r] = new QLineEdit(group);
        valueFields_[r]->setReadOnly(true);
        valueFields_[r]->setFixedWidth(70);
        SetCtrlId(valueFields_[r], kValueIds[r]);
        grid->addWidget(valueFields_[r], row, valueColumn);
    }
    layout->addWidget(group);
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    SetCtrlId(okButton, 1);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    layout->addWidget(okButton, 0, Qt::AlignRight);
}

void ValueWheelsDialog::setTexts(int caption, int group, const std::array<QString, 3>& rows) {
    setWindowTitle(QStringLiteral("   ") + QString::fromStdString(app::MainText(context_.state, caption)));
    static_cast<QGroupBox*>(group_)->setTitle(QString::fromStdString(app::MainText(context_.state, group)));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        static_cast<QLabel*>(rowLabels_[r])->setText(rows[r]);
    }
}

void ValueWheelsDialog::settleNow() {
    for (std::size_t r = 0; r < wheels_.size(); ++r) {
        wheels_[r].settle();
        showRow(r);
    }
}

void ValueWheelsDialog::showRow(std::size_t row) {
    const ValueWheels& w = wheels_[row];
    for (int digit = 1; digit <= ValueWheels::kDigits; ++digit) {
        QLineEdit* field = digitFields_[row][static_cast<std::size_t>(digit - 1)];
        field->setText(QString::number(w.digit(digit)));
        field->setEnabled(!w.locked(digit));
    }
    valueFields_[row]->setText(QString::fromStdString(w.text()));
}

// The value texts as they are shown at this moment.
void ValueWheelsDialog::ok() {
    std::array<std::string, 3> texts;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        texts[r] = valueFields_[r]->text().toStdString();
    }
    store(texts);
    if (app::SaveSettings(context_.state) != app::SaveResult::Saved) {
        app::ui::ShowMessage(this,
                             QString::fromStdString(app::MainText(context_.state, app::kSaveFailedText)),
                             QString::fromStdString(app::MainText(context_.state, app::kErrorCaptionText)),
                             QMessageBox::Critical);
    }
    // The simulators and the cashless SETUP read the values from the bus's settings.
    context_.bus.settings = app::VmcSettingsOf(context_.state.Settings);
    accept();
}

} // namespace tolvan::simulators::ui
