#pragma once

#include "mdb/bus.h"
#include "service/diagnostics/diagnostic_records.h"
#include "service/settings/k5000_settings_form.h"
#include "service/settings/reading_cancel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::service {

// A message box of the K5000 settings, its texts already looked up.
struct K5000Message {
    std::string text;
    std::string caption;
    enum class Icon { Error, Information } icon = Icon::Error;
};

// The K5000 settings: reads the nine tables with progress, checks and sends the six it writes,
// saves and loads the "[K5000]" file. Bus work runs on the dialog's bus thread; the reading takes
// one table a tick, so the window shows its progress and can stop it in between.
class K5000Settings {
public:
    enum class State { Reading, Idle, Sending };
    struct View {
        K5000SettingsForm form;
        // Software version, manufacturing date, serial number, SAP number, adjustment date.
        std::array<std::string, 5> basis;
        State state = State::Reading;
        int progress = 10;
        bool complete = false; // the last reading brought every table (never a cancelled one)
        int formSerial = 0;    // counts the times the form was made from the store
        std::vector<int> tablesRead;
    };

    explicit K5000Settings(TextLookup text, bool german = false);

    // The whole reading or the send, whichever is due; nothing while idle.
    void tick(mdb::Bus& bus);
    // The next step of the reading (the identification or one table) or the send: the window
    // takes the reading this way.
    void step(mdb::Bus& bus);
    void receive();
    // Stops the reading before its next table and says what it brought; Send stays refused.
    void cancel(mdb::Bus& bus);
    // Send on the next tick: the entry check (nothing written on a refusal, the edits stay), the
    // six writes, then everything read again. Refused unless the last reading brought every table.
    void send(K5000SettingsForm form);
    // The fields into the store and the file's text; nothing and a message when a check fails.
    [[nodiscard]] std::optional<std::string> save(mdb::Bus& bus, const K5000SettingsForm& form);
    // A settings file's text into the store and the form: 0, or the MainText number of its fault
    // with the store as it was.
    int load(mdb::Bus& bus, std::string_view text);

    [[nodiscard]] const View& view() const { return view_; }
    [[nodiscard]] std::vector<K5000Message> takeMessages();
    // The reading and the send start on the next tick; the page list is polled every 250 ms.
    [[nodiscard]] int timerMs() const { return view_.state == State::Idle ? 250 : 0; }

private:
    bool readStep(mdb::Bus& bus);
    void sendNow(mdb::Bus& bus);
    void showStore(const mdb::ChangerDataStore& store);
    void error(std::string text, std::string caption);

    TextLookup text_;
    bool german_ = false;
    View view_;
    int pass_ = 0;         // 0 the reading, 1 its one retry
    std::size_t next_ = 0; // 0 the identification, then the tables
    bool identified_ = false;
    K5000SettingsForm toSend_;
    std::vector<K5000Message> messages_;
    int identFailures_ = 0;
    bool told_ = false; // the no-communication message once in the life of the dialog
};

} // namespace tolvan::service
