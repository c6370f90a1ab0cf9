#include "simulators/ui/c_preise.h"

#include "app/text_tables.h"

namespace tolvan::simulators::ui {

CPreise::CPreise(app::ui::ProgramContext& context, QWidget* parent)
    : ValueWheelsDialog(
          context,
          {context.state.Settings.Price1, context.state.Settings.Price2, context.state.Settings.Price3},
          parent) {
    const auto text = [&context](int n) { return QString::fromStdString(app::MainText(context.state, n)); };
    setTexts(384, 388, {text(385), text(386), text(387)});
}

void CPreise::store(const std::array<std::string, 3>& texts) {
    context_.state.Settings.Price1 = texts[0];
    context_.state.Settings.Price2 = texts[1];
    context_.state.Settings.Price3 = texts[2];
}

} // namespace tolvan::simulators::ui
