#include "simulators/ui/c_karte_datum.h"

#include "kit/ui/ctrl_id.h"
#include "kit/ui/sub_dialog_frame.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvan::simulators::ui {
namespace {

using app::ui::SetCtrlId;

constexpr std::array<int, 7> kWeekdayIds{2153, 2154, 2155, 2156, 2157, 2158, 2159};
constexpr int kFridayText = 501;

int Number(const QLineEdit* edit) {
    return edit->text().toInt();
}

} // namespace

QLineEdit* CKarteDatum::field(int id, int upId, int downId, int first, int last, int value, QLayout& row) {
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setMaximumWidth(40);
    SetCtrlId(edit, id);
    row.addWidget(edit);
    const auto stepper = [this, edit, first, last, &row](int stepId, Qt::ArrowType arrow, int step) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        SetCtrlId(b, stepId);
        row.addWidget(b);
        connect(b, &QToolButton::clicked, this, [edit, first, last, step] {
            edit->setText(QString::number(StepWrapped(Number(edit), step, first, last)));
        });
    };
    stepper(upId, Qt::UpArrow, 1);
    stepper(downId, Qt::DownArrow, -1);
    return edit;
}

CKarteDatum::CKarteDatum(const std::vector<std::string>& texts, bool german, QWidget* parent)
    : QDialog(parent) {
    const QDateTime now = QDateTime::currentDateTime();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const auto label = [this, &texts](int id, int text) {
        auto* l = new QLabel(Text(texts, text), this);
        SetCtrlId(l, id);
        return l;
    };
    grid->addWidget(label(2139, 493), 0, 0);
    auto* time = new QHBoxLayout;
    hour_ = field(2140, 2142, 2143, 0, 23, now.time().hour(), *time);
    minute_ = field(2141, 2123, 2124, 0, 59, now.time().minute(), *time);
    second_ = field(2144, 2125, 2126, 0, 59, now.time().second(), *time);
    grid->addLayout(time, 0, 1);
    grid->addWidget(label(2145, 494), 1, 0);
    auto* date = new QHBoxLayout;
    day_ = field(2148, 2146, 2147, 1, 31, now.date().day(), *date);
    month_ = field(2149, 2127, 2128, 1, 12, now.date().month(), *date);
    year_ = field(2150, 2129, 2130, 1, 99, now.date().year() - 2000, *date);
    grid->addLayout(date, 1, 1);
    grid->addWidget(label(2151, 495), 2, 0);
    week_ = new QLineEdit(QStringLiteral("1"), this);
    week_->setMaximumWidth(40);
    SetCtrlId(week_, 1757);
    grid->addWidget(week_, 2, 1, Qt::AlignLeft);
    grid->addWidget(label(2152, 496), 3, 0, Qt::AlignTop);
    auto* days = new QVBoxLayout;
    for (std::size_t i = 0; i < weekdays_.size(); ++i) {
        const int text = 497 + static_cast<int>(i);
        auto* box = new QCheckBox(
            text == kFridayText && german ? QStringLiteral("Freitag") : Text(texts, text), this);
        SetCtrlId(box, kWeekdayIds[i]);
        days->addWidget(box);
        weekdays_[i] = box;
        connect(box, &QCheckBox::clicked, this, [this, box] {
            for (QCheckBox* other : weekdays_) {
                if (other != box) {
                    other->setChecked(false);
                }
            }
        });
    }
    weekdays_[0]->setChecked(true);
    grid->addLayout(days, 3, 1);
    summer_ = new QCheckBox(Text(texts, 504), this);
    SetCtrlId(summer_, 2160);
    holiday_ = new QCheckBox(Text(texts, 505), this);
    SetCtrlId(holiday_, 2161);
    grid->addWidget(summer_, 4, 1);
    grid->addWidget(holiday_, 5, 1);
    FrameSubDialog(*this, Text(texts, 506), Text(texts, 4), *layout);
}

CardTimeDate CKarteDatum::timeDate() const {
    CardTimeDate t{Number(hour_),  Number(minute_), Number(second_), Number(day_),
                   Number(month_), Number(year_),   Number(week_)};
    t.weekday = 7;
    for (std::size_t i = 0; i < weekdays_.size(); ++i) {
        if (weekdays_[i]->isChecked()) {
            t.weekday = static_cast<int>(i) + 1;
            break;
        }
    }
    t.summerTime = summer_->isChecked();
    t.holiday = holiday_->isChecked();
    return t;
}

} // namespace tolvan::simulators::ui
