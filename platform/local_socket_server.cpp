#include "platform/local_socket_server.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvan::platform {

namespace {
constexpr std::size_t kMaxLine = 4096;
}

std::optional<LocalSocketServer> LocalSocketServer::Listen(const std::string& path, std::string& error) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        error = "control socket path is empty or too long: " + path;
        return std::nullopt;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = path + " exists and is not a socket";
            return std::nullopt;
        }
        ::unlink(path.c_str());
    }
    LocalSocketServer server;
    server.listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (server.listen_ < 0 ||
        ::bind(server.listen_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(server.listen_, 4) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    server.path_ = path;
    return server;
}

LocalSocketServer::LocalSocketServer(LocalSocketServer&& other) noexcept
    : listen_(other.listen_), path_(std::move(other.path_)), clients_(std::move(other.clients_)) {
    other.listen_ = -1;
    other.path_.clear();
    other.clients_.clear();
}

LocalSocketServer::~LocalSocketServer() {
    for (const auto& [fd, pending] : clients_) {
        ::close(fd);
    }
    if (listen_ >= 0) {
        ::close(listen_);
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

std::vector<int> LocalSocketServer::fds() const {
    std::vector<int> out{listen_};
    for (const auto& [fd, pending] : clients_) {
        out.push_back(fd);
    }
    return out;
}

std::vector<LocalSocketServer::Line> LocalSocketServer::service(int fd) {
    std::vector<Line> lines;
    if (fd == listen_) {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            clients_[client] = {};
        }
        return lines;
    }
    auto it = clients_.find(fd);
    if (it == clients_.end()) {
        return lines;
    }
    std::array<char, 1024> buf{};
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n <= 0) {
        ::close(fd);
        clients_.erase(it);
        return lines;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[static_cast<std::size_t>(i)];
        if (c == '\n') {
            lines.push_back({fd, std::move(it->second)});
            it->second.clear();
        } else if (it->second.size() < kMaxLine) {
            it->second.push_back(c);
        }
    }
    return lines;
}

void LocalSocketServer::reply(int client, std::string_view text) {
    if (clients_.count(client) == 0) {
        return;
    }
    std::string line(text);
    line += '\n';
    // A client that stopped reading loses its replies rather than blocking the emulator.
    (void)::send(client, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace tolvan::platform
