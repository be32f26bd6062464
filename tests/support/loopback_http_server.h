// A one-file HTTP server on the loopback address, for tests of URL loading.
// It answers every GET with the same body (or 404 for other paths) and stops
// when destroyed. Bounded: it serves at most `maxRequests` connections.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace oxtest {

class LoopbackHttpServer {
 public:
  // Binds to port 0 so the system picks a free port, then reads the chosen port back for Url.
  LoopbackHttpServer(std::string path, std::vector<unsigned char> body, int maxRequests = 8)
      : path_(std::move(path)), body_(std::move(body)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 4);
    // Started after listen, so connections made as soon as the constructor returns wait in the
    // backlog.
    thread_ = std::thread([this, maxRequests] { Serve(maxRequests); });
  }
  // shutdown and close make a blocked accept fail, so Serve returns and join can finish.
  ~LoopbackHttpServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path_;
  }
  int Port() const { return port_; }

 private:
  void Serve(int maxRequests) {
    for (int i = 0; i < maxRequests && !stop_; ++i) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[1024];
      // Reads only up to the blank line ending the headers, or until the peer closes; any request
      // body is left unread.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      // A prefix test with a space after the path: for path "/a.png", "GET /a.png?x " gets 404.
      const bool found = request.rfind("GET " + path_ + " ", 0) == 0;
      std::string head = found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n";
      const size_t length = found ? body_.size() : 0;
      head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
      (void)!write(c, head.data(), head.size());
      if (found) (void)!write(c, body_.data(), body_.size());
      close(c);
    }
  }

  std::string path_;
  std::vector<unsigned char> body_;
  int fd_ = -1;
  int port_ = 0;
  // Written by the destructor's thread and read by the serving thread.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace oxtest
