#include "simulators/ui/c_token.h"

#include "platform/decimal_text.h"

namespace tolvan::simulators::ui {

CToken::CToken(app::ui::ProgramContext& context, QWidget* parent)
    : ValueWheelsDialog(
          context,
          {context.state.Settings.TokenA, context.state.Settings.TokenB, context.state.Settings.TokenC},
          parent) {
    setTexts(529, 530, {QStringLiteral("TKA :"), QStringLiteral("TKB :"), QStringLiteral("TKC :")});
}

void CToken::store(const std::array<std::string, 3>& texts) {
    auto& s = context_.state.Settings;
    s.TokenA = texts[0];
    s.TokenB = texts[1];
    s.TokenC = texts[2];
    s.TokenAValue = platform::DecimalValue(texts[0]);
    s.TokenBValue = platform::DecimalValue(texts[1]);
    s.TokenCValue = platform::DecimalValue(texts[2]);
}

} // namespace tolvan::simulators::ui
