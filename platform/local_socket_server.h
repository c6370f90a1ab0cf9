#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::platform {

// A Unix-domain stream socket that takes line commands from any number of local clients.
class LocalSocketServer {
public:
    struct Line {
        int client;
        std::string text;
    };

    // Replaces a stale socket file at path; nullopt with error filled on failure.
    [[nodiscard]] static std::optional<LocalSocketServer> Listen(const std::string& path, std::string& error);

    LocalSocketServer(LocalSocketServer&& other) noexcept;
    LocalSocketServer& operator=(LocalSocketServer&&) = delete;
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;
    ~LocalSocketServer();

    // The descriptors to wait on for reading: the listening one and every client.
    [[nodiscard]] std::vector<int> fds() const;
    // Accepts a client or reads from one after fd became readable; complete lines are returned.
    [[nodiscard]] std::vector<Line> service(int fd);
    void reply(int client, std::string_view text);

private:
    LocalSocketServer() = default;
    int listen_ = -1;
    std::string path_;
    std::map<int, std::string> clients_; // descriptor -> bytes of an unfinished line
};

} // namespace tolvan::platform
