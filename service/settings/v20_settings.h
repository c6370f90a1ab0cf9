#pragma once

#include "mdb/bus.h"
#include "service/diagnostics/diagnostic_records.h"
#include "service/settings/reading_cancel.h"
#include "service/settings/v20_settings_form.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvan::service {

// A message box the settings ask for; caption is the text itself ("table 35 not received !").
struct SettingsMessage {
    int text = 0;     // MainText number
    std::string body; // shown instead of the MainText when set
    std::string caption;
    enum class Icon { Error, Warning, Information } icon = Icon::Error;
};

// The V20/V30 settings: reads the tables into the form, checks and converts the entries for the
// transfer, saves and loads the settings file. Bus work runs on the dialog's bus thread; the
// reading takes one table a tick, so the window shows its progress and can stop it in between.
class V20Settings {
public:
    struct View {
        V20SettingsForm form;
        bool reading = true; // page list and buttons disabled, progress shown
        int progress = 10;
        bool complete = false; // the last reading brought every table (never a cancelled one)
        int formSerial = 0;    // counts the times the form was made from the store
        std::string coinLegend;
    };

    V20Settings(TextLookup text, std::string coinLegend, bool german = false);

    // The whole reading (the first tick and after Receive); nothing while idle.
    void tick(mdb::Bus& bus);
    // Its next step, the identification or one table: the window takes the reading this way.
    void step(mdb::Bus& bus);
    void receive();
    // Stops the reading before its next table and says what it brought; Send stays refused.
    void cancel(mdb::Bus& bus);
    // The entry check and the fields into the store; the check's MainText number (nothing is
    // converted then), 0 when the transfer may start. Refused unless the last reading brought
    // every table.
    int prepareSend(mdb::Bus& bus, const V20SettingsForm& form);
    // The fields into the store and the settings file's text; nothing and a message for a
    // half-byte field that is no number of up to four digits.
    [[nodiscard]] std::optional<std::string> save(mdb::Bus& bus, const V20SettingsForm& form);
    // A settings file's text: MainText 157 when loaded; 102 (not a settings file) and 101 leave
    // the store as it was (101 reads the changer again).
    int load(mdb::Bus& bus, std::string_view text);

    [[nodiscard]] const View& view() const { return view_; }
    [[nodiscard]] std::vector<SettingsMessage> takeMessages();
    // 2500 ms before the reading, 250 ms page polling afterwards.
    [[nodiscard]] int timerMs() const { return view_.reading ? 2500 : 250; }

private:
    bool readStep(mdb::Bus& bus);
    void message(int text, std::string caption, SettingsMessage::Icon icon);
    void tableMessage(int table);

    TextLookup text_;
    bool german_ = false;
    View view_;
    int pass_ = 0;         // 0 the reading, 1 its one retry
    std::size_t next_ = 0; // 0 the identification, then the family's tables
    bool all_ = true;      // every table of this pass came so far
    ReadingSoFar soFar_;
    std::vector<SettingsMessage> messages_;
    bool told_ = false; // one reading message in the life of the dialog
    int identFailures_ = 0;
};

} // namespace tolvan::service
