#include "service/ui/diagnostics/diagnostic_dialog.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/message_box.h"
#include "mdb/sessions.h"
#include "service/ui/diagnostics/diagnostic_labels.h"
#include "service/ui/settings/settings_file_dialog.h"

#include <array>

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvan::service::ui {
namespace {

constexpr int kLampIds = 3000;
constexpr int kLampRowIds = 32;
constexpr int kStateIds = 2500;
constexpr int kMeasurementIds = 2700;
constexpr std::array<int, 4> kTubeHeadingIds{1210, 1227, 1228, 1229};
constexpr std::array<int, 4> kTubeHeadingTexts{87, 88, 89, 90};
constexpr int kFrameLegendId = 1276;
constexpr int kFrameLegendText = 91;
constexpr int kStatusHeadingId = 1452;
constexpr int kV20StatusText = 390;
constexpr int kK5000StatusText = 389;
constexpr int kSensorQualityId = 1275;
constexpr int kSensorQualityText = 66;

// The sensor quality bars: long or short, green or red.
QPixmap Bar(int bitmap) {
    QPixmap p(60, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    const bool green = bitmap == 397 || bitmap == 395;
    const bool longBar = bitmap == 397 || bitmap == 396;
    painter.fillRect(0, 2, longBar ? 58 : 28, 8, green ? QColor(0x2e, 0x9e, 0x5b) : QColor(0xc8, 0x32, 0x32));
    return p;
}

// A heading in bold with the maker's control id.
QLabel* Heading(const QString& text, int ctrlId, QWidget* parent) {
    auto* h = new QLabel(text, parent);
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    app::ui::SetCtrlId(h, ctrlId);
    return h;
}

// The K5000's information bits are check boxes, not texts.
bool IsCheckBox(const std::string& name) {
    return name == "Internal BDV bus" || name == "Audit modul";
}

} // namespace

QString DiagnosticDialog::labelText(const std::string& name) const {
    const DiagnosticLabel l = LabelOf(family_, name);
    if (l.text == 0) {
        return Q(name) + QStringLiteral(" :");
    }
    QString t = Q(app::MainText(context_.state, l.text)).trimmed();
    if (l.detailText != 0) {
        // One naming per label: "Tube full L (half)", "Tube empty L (LED off)".
        const QStringList sides = Q(app::MainText(context_.state, l.detailText)).split(QLatin1Char('/'));
        const QString detail = sides.value(sides.size() == 2 ? l.detailSide : 0).trimmed();
        t += QStringLiteral(" ") + Q(l.tube) + QStringLiteral(" (") + detail + QStringLiteral(")");
    }
    return t.endsWith(QLatin1Char(':')) || IsCheckBox(name) ? t : t + QStringLiteral(" :");
}

QLabel* DiagnosticDialog::label(const std::string& name, QWidget* parent) const {
    auto* l = new QLabel(labelText(name), parent);
    if (const int id = LabelOf(family_, name).ctrlId; id != 0) {
        app::ui::SetCtrlId(l, id);
    }
    return l;
}

QLabel* DiagnosticDialog::heading(const std::string& name, QWidget* parent) const {
    const DiagnosticLabel l = LabelOf(family_, name);
    if (l.headingText == 0) {
        return nullptr;
    }
    return Heading(Q(app::MainText(context_.state, l.headingText)), l.headingId, parent);
}

DiagnosticDialog::DiagnosticDialog(app::ui::ProgramContext& context, DiagnosticFamily family, QWidget* parent)
    : TickingDialog(
          context.bus, parent,
          [this] {
              return Published{presenter_->view(), presenter_->takeMessages(), presenter_->timerMs()};
          },
          [this](Published& p) { render(p); },
          [this] { return Step([presenter = presenter_](mdb::Bus& bus) { presenter->tick(bus); }); }),
      context_(context), family_(family), customer_(context.state.ProgramMode == app::kProgramModeCustomer),
      presenter_(std::make_shared<ChangerDiagnostics>(
          family, customer_, [&context](int n) { return app::MainText(context.state, n); })) {
    setWindowIcon(QIcon(QStringLiteral(":/tolvan/tolvan.png")));
    setWindowTitle(QStringLiteral("   ") +
                   Q(app::MainText(context.state, family == DiagnosticFamily::K5000 ? 30 : 85)));
    DiagnosticView shape;
    shape.family = family;
    const std::vector<int> zeros(30, 0);
    ShowStatusRecord(shape, zeros, true, [](int) { return std::string{}; });
    ShowMeasurementRecord(shape, zeros);
    build(shape);
    tickAfter(presenter_->timerMs());
}

DiagnosticDialog::~DiagnosticDialog() {
    stopBus();
}

void DiagnosticDialog::closeOnBus(mdb::Bus& bus) {
    // The Tester's display is cleared while the port is still open.
    mdb::EndSession(bus);
}

// The lamps by tube column, a coin channel's row as wide as it needs.
QGroupBox* DiagnosticDialog::buildLamps(const DiagnosticView& shape) {
    auto* lampBox = new QGroupBox(Q(app::MainText(context_.state, 31)), this);
    app::ui::SetCtrlId(lampBox, 1440);
    auto* grid = new QGridLayout(lampBox);
    for (std::size_t t = 0; t < shape.tubes.size(); ++t) {
        auto* tube = new QLabel(Q(shape.tubes[t]), lampBox);
        if (family_ == DiagnosticFamily::V20V30) { // "Tube L" .. "Tube R"
            tube->setText(Q(app::MainText(context_.state, kTubeHeadingTexts[t])));
            app::ui::SetCtrlId(tube, kTubeHeadingIds[t]);
        }
        grid->addWidget(tube, 0, static_cast<int>(t) + 1, Qt::AlignCenter);
    }
    int gridRow = 1;
    for (std::size_t i = 0; i < shape.lamps.size(); ++i) {
        const LampRow& row = shape.lamps[i];
        if (QLabel* h = heading(row.name, lampBox)) {
            grid->addWidget(h, gridRow++, 0, 1, 8);
        }
        const bool wide = row.on.size() != shape.tubes.size();
        std::vector<QRadioButton*> lamps;
        std::vector<QFrame*> frames;
        // Only a row wider than the tube columns gets a layout of its own.
        QHBoxLayout* rowLayout = wide ? new QHBoxLayout : nullptr;
        for (std::size_t j = 0; j < row.on.size(); ++j) {
            auto* frame = new QFrame(lampBox);
            auto* inner = new QVBoxLayout(frame);
            inner->setContentsMargins(2, 1, 2, 1);
            inner->setSpacing(0);
            if (wide) { // a coin channel: its number over its lamp
                auto* channel = new QLabel(QString::number(j + 1), frame);
                QFont small = channel->font();
                small.setPointSizeF(small.pointSizeF() * 0.8);
                channel->setFont(small);
                inner->addWidget(channel, 0, Qt::AlignHCenter);
            }
            auto* lamp = new QRadioButton(frame);
            lamp->setAutoExclusive(false);
            lamp->setAttribute(Qt::WA_TransparentForMouseEvents); // read-only
            lamp->setFocusPolicy(Qt::NoFocus);
            app::ui::SetCtrlId(lamp, kLampIds + static_cast<int>(i) * kLampRowIds + static_cast<int>(j));
            inner->addWidget(lamp, 0, Qt::AlignHCenter);
            lamps.push_back(lamp);
            frames.push_back(frame);
            if (rowLayout != nullptr) {
                rowLayout->addWidget(frame);
            } else {
                grid->addWidget(frame, gridRow, static_cast<int>(j) + 1, Qt::AlignCenter);
            }
        }
        grid->addWidget(label(row.name, lampBox), gridRow, 0);
        if (rowLayout != nullptr) {
            rowLayout->addStretch();
            grid->addLayout(rowLayout, gridRow, 1, 1, 7);
        }
        ++gridRow;
        lamps_.push_back(std::move(lamps));
        frames_.push_back(std::move(frames));
    }
    if (family_ != DiagnosticFamily::K5000) {
        auto* legend = new QLabel(Q(app::MainText(context_.state, kFrameLegendText)), lampBox);
        app::ui::SetCtrlId(legend, kFrameLegendId);
        legend->setVisible(!customer_); // frames are shown only outside the customer mode
        grid->addWidget(legend, gridRow++, 0, 1, 8);
    }
    grid->setRowStretch(gridRow, 1);
    return lampBox;
}

// The changer's states, those that are yes or no as check boxes.
QGroupBox* DiagnosticDialog::buildStates(const DiagnosticView& shape) {
    auto* stateBox = new QGroupBox(Q(app::MainText(context_.state, 68)), this);
    app::ui::SetCtrlId(stateBox, 1730);
    auto* stateGrid = new QGridLayout(stateBox);
    int stateRow = 0;
    if (family_ != DiagnosticFamily::R2) { // "V20 / V30 status", "K5000 status"
        const int text = family_ == DiagnosticFamily::K5000 ? kK5000StatusText : kV20StatusText;
        stateGrid->addWidget(Heading(Q(app::MainText(context_.state, text)), kStatusHeadingId, stateBox),
                             stateRow++, 0, 1, 2);
    }
    for (std::size_t i = 0; i < shape.states.size(); ++i) {
        const std::string& name = shape.states[i].name;
        if (QLabel* h = heading(name, stateBox)) {
            stateGrid->addWidget(h, stateRow++, 0, 1, 2);
        }
        auto* value = new QLabel(QStringLiteral("-"), stateBox);
        app::ui::SetCtrlId(value, kStateIds + static_cast<int>(i));
        QCheckBox* box = nullptr;
        if (IsCheckBox(name)) {
            box = new QCheckBox(labelText(name), stateBox);
            box->setAttribute(Qt::WA_TransparentForMouseEvents); // read-only
            box->setFocusPolicy(Qt::NoFocus);
            stateGrid->addWidget(box, stateRow, 0, 1, 2);
            value->hide();
        } else {
            stateGrid->addWidget(label(name, stateBox), stateRow, 0);
            stateGrid->addWidget(value, stateRow, 1);
        }
        ++stateRow;
        states_.push_back(value);
        checks_.push_back(box);
    }
    return stateBox; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its grid
}

QGroupBox* DiagnosticDialog::buildMeasurements(const DiagnosticView& shape) {
    auto* measureBox = new QGroupBox(Q(app::MainText(context_.state, 33)), this);
    app::ui::SetCtrlId(measureBox, 1442);
    auto* measureGrid = new QGridLayout(measureBox);
    int first = 0;                         // the grid row of the first measurement
    if (family_ != DiagnosticFamily::R2) { // over the sensor quality bars
        measureGrid->addWidget(
            Heading(Q(app::MainText(context_.state, kSensorQualityText)), kSensorQualityId, measureBox),
            first++, 0, 1, 2);
    }
    for (std::size_t i = 0; i < shape.measurements.size(); ++i) {
        const auto r = first + static_cast<int>(i % 14);
        const auto c = static_cast<int>(i / 14) * 2;
        measureGrid->addWidget(label(shape.measurements[i].name, measureBox), r, c);
        auto* value = new QLabel(QStringLiteral("-"), measureBox);
        app::ui::SetCtrlId(value, kMeasurementIds + static_cast<int>(i));
        measureGrid->addWidget(value, r, c + 1);
        measurements_.push_back(value);
    }
    return measureBox; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the box owns its grid
}

void DiagnosticDialog::build(const DiagnosticView& shape) {
    auto* top = new QHBoxLayout;
    QGroupBox* lampBox = buildLamps(shape);
    // The K5000 has few lamps: its measurements fill the left column under them.
    const bool measuresLeft = family_ == DiagnosticFamily::K5000;
    auto* left = new QVBoxLayout;
    left->addWidget(lampBox, measuresLeft ? 0 : 1);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(buildStates(shape)); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
    QGroupBox* measureBox = buildMeasurements(shape);
    (measuresLeft ? left : right)->addWidget(measureBox); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
    if (measuresLeft) {
        left->addStretch();
    }
    right->addStretch();
    auto* exit = new QPushButton(Q(app::MainText(context_.state, 4)), this);
    app::ui::SetCtrlId(exit, 1);
    connect(exit, &QPushButton::clicked, this, [this] { reject(); });
    right->addWidget(exit, 0, Qt::AlignRight);
    top->addLayout(right);
    setLayout(top);
}

void DiagnosticDialog::render(Published& p) {
    const DiagnosticView& v = p.view;
    if (v.statusShown) {
        for (std::size_t i = 0; i < v.lamps.size() && i < lamps_.size(); ++i) {
            for (std::size_t j = 0; j < v.lamps[i].on.size() && j < lamps_[i].size(); ++j) {
                lamps_[i][j]->setChecked(v.lamps[i].on[j]);
                const bool framed = j < v.lamps[i].framed.size() && v.lamps[i].framed[j];
                frames_[i][j]->setFrameShape(framed ? QFrame::Box : QFrame::NoFrame);
            }
        }
        for (std::size_t i = 0; i < v.states.size() && i < states_.size(); ++i) {
            states_[i]->setText(Q(v.states[i].text));
            if (checks_[i] != nullptr) {
                checks_[i]->setChecked(v.states[i].text == "1");
            }
        }
    }
    if (v.measurementShown) {
        for (std::size_t i = 0; i < v.measurements.size() && i < measurements_.size(); ++i) {
            const Reading& m = v.measurements[i];
            if (m.bar != 0) { // the bar in place of the number, which the tool tip keeps
                measurements_[i]->setPixmap(Bar(m.bar));
                measurements_[i]->setToolTip(Q(m.text));
            } else {
                measurements_[i]->setText(Q(m.text));
            }
        }
    }
    for (const DiagnosticMessage& m : p.messages) {
        app::ui::ShowMessage(this, Q(app::MainText(context_.state, m.text)),
                             Q(app::MainText(context_.state, m.caption)),
                             m.error ? QMessageBox::Critical : QMessageBox::Information);
    }
    // The next cycle a second after this one ended (a message box holds the polling).
    if (!closing()) {
        tickAfter(p.timerMs);
    }
}

} // namespace tolvan::service::ui
