#include "pty/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "emulator/line_queue.h"

namespace corvane::e2e {
namespace {

using emulator::PtyServer;
using Bytes = std::vector<std::uint8_t>;

// Answers every byte with its complement `delayMs` after it arrived, and remembers what came.
class ComplementPeer : public emulator::Peer {
 public:
  // The delay is in milliseconds and applies to every byte received after it is set.
  explicit ComplementPeer(int delayMs) : delayMs_(delayMs) {}
  void SetDelay(int delayMs) {
    std::lock_guard lock(mutex_);
    delayMs_ = delayMs;
  }

  // Runs on the serving thread while the test thread may call SetDelay or Received, hence the
  // lock. Each byte is queued for nowUs plus the delay; with a delay of 30 ms, a 0x0F arriving at
  // 1000000 µs is due as 0xF0 at 1030000 µs.
  void Receive(std::span<const std::uint8_t> bytes, std::int64_t nowUs) override {
    std::lock_guard lock(mutex_);
    for (std::uint8_t byte : bytes) {
      received_.push_back(byte);
      queue_.Push(nowUs + std::int64_t{delayMs_} * 1000, static_cast<std::uint8_t>(~byte));
    }
  }
  // Both this and the two queries below hand the LineQueue's answer straight back to the server,
  // read under the same lock as Receive.
  std::vector<std::uint8_t> TakeDue(std::int64_t nowUs) override {
    std::lock_guard lock(mutex_);
    return queue_.TakeDue(nowUs);
  }
  std::optional<std::int64_t> NextDueUs() const override {
    std::lock_guard lock(mutex_);
    return queue_.NextDueUs();
  }
  std::optional<std::int64_t> ChunkDueUs(std::size_t maxBytes,
                                         std::int64_t burstGapUs) const override {
    std::lock_guard lock(mutex_);
    return queue_.ChunkDueUs(maxBytes, burstGapUs);
  }
  Bytes Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Mutable so that the const queries can still lock it.
  mutable std::mutex mutex_;
  int delayMs_;
  emulator::LineQueue queue_;
  Bytes received_;
};

// The program's end of the line: the slave side opened as a serial port would be.
class Client {
 public:
  // O_NOCTTY keeps the terminal from becoming this process's controlling terminal. A failed open
  // leaves fd_ at -1, which IsOpen reports.
  explicit Client(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Client() { Close(); }
  bool IsOpen() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // True only when every byte went out in one write call.
  bool Write(const Bytes& bytes) {
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Polls in 10 ms steps until count bytes have come or limitMs has passed, and stops early on a
  // read error or end of file. On a timeout it returns what it has, so the caller's comparison
  // fails instead of hanging.
  Bytes Read(std::size_t count, int limitMs = 5000) {
    Bytes bytes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd fd{fd_, POLLIN, 0};
      if (::poll(&fd, 1, 10) <= 0) continue;
      std::uint8_t buffer[256];
      const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (got <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
  }

 private:
  int fd_;
};

class PtyServerTest : public ::testing::Test {
 protected:
  // Every test in this fixture starts with the terminal made and its link at folder/com.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server.Open(link(), error)) << error;
  }
  // A std::thread still joinable when destroyed ends the program, so TearDown stops and joins even
  // after a failed assertion.
  void TearDown() override { StopServing(); }

  void StartServing() {
    // served and serveError are written on the serving thread and read only after the join in
    // StopServing.
    serving = std::thread([this] { served = server.Serve(peer, serveError); });
  }
  void StopServing() {
    // Returns at once when no thread runs, so a test that has already stopped the server is not
    // joined twice by TearDown.
    if (!serving.joinable()) return;
    server.Stop();
    serving.join();
  }
  std::string link() const { return folder.filePath("com").toStdString(); }

  QTemporaryDir folder;
  PtyServer server;
  ComplementPeer peer{0};
  std::thread serving;
  bool served = false;
  std::string serveError;
};

TEST_F(PtyServerTest, LinkLeadsToTheSlaveSide) {
  EXPECT_EQ(server.SlavePath().rfind("/dev/pts/", 0), 0u) << server.SlavePath();
  char target[256] = {};
  // readlink does not add a terminator, so the buffer starts zeroed and one byte is left free.
  ASSERT_GT(::readlink(link().c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), server.SlavePath());
}

TEST_F(PtyServerTest, BytesGoToThePeerAndItsAnswerComesBack) {
  StartServing();
  Client client(link());
  ASSERT_TRUE(client.IsOpen());
  // Bytes a cooked terminal would change or swallow pass through unchanged both ways.
  const Bytes sent = {0x1B, 0x10, 0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F, 0x00, 0xFF};
  ASSERT_TRUE(client.Write(sent));
  Bytes expected;
  for (std::uint8_t byte : sent) expected.push_back(static_cast<std::uint8_t>(~byte));
  EXPECT_EQ(client.Read(expected.size()), expected);
  EXPECT_EQ(peer.Received(), sent);
  StopServing();
  EXPECT_TRUE(served) << serveError;
  // Both counters count bytes, so each equals the ten sent.
  EXPECT_EQ(server.BytesIn(), sent.size());
  EXPECT_EQ(server.BytesOut(), sent.size());
}

TEST_F(PtyServerTest, AnswersAreNotDeliveredBeforeTheyFallDue) {
  peer.SetDelay(30);
  StartServing();
  Client client(link());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.Write({0x0F}));
  EXPECT_EQ(client.Read(1), Bytes{0xF0});
  // One millisecond below the delay, so that clock rounding does not fail a correct server.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
  StopServing();
  EXPECT_TRUE(served) << serveError;
}

TEST_F(PtyServerTest, IdleServerSleeps) {
  StartServing();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Fewer than three wakeups in 30 ms means the idle server blocks instead of polling.
  EXPECT_LT(server.Wakeups(), 3u);
}

TEST_F(PtyServerTest, KeepsServingWhenTheProgramClosesAndReopensThePort) {
  StartServing();
  {
    Client first(link());
    ASSERT_TRUE(first.Write({0x01}));
    EXPECT_EQ(first.Read(1), Bytes{0xFE});
  }
  // No program holds the slave now: the server must neither spin nor give up.
  const std::uint64_t before = server.Wakeups();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_LT(server.Wakeups() - before, 3u);

  Client second(link());
  ASSERT_TRUE(second.Write({0x02}));
  EXPECT_EQ(second.Read(1), Bytes{0xFD});
  StopServing();
  EXPECT_TRUE(served) << serveError;
}

TEST_F(PtyServerTest, StopBeforeServeEndsServeAtOnce) {
  // Stop before Serve makes Serve return at once and count as success.
  server.Stop();
  std::string error;
  EXPECT_TRUE(server.Serve(peer, error)) << error;
}

TEST(PtyServerOpen, ReplacesAnExistingFileAndRemovesTheLinkWhenDone) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("com").toStdString();
  // A plain file already at the path must be replaced by the link.
  const int fd = ::open(link.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    PtyServer server;
    std::string error;
    ASSERT_TRUE(server.Open(link, error)) << error;
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
  struct stat info {};
  // Once the server is destroyed, its link is gone.
  EXPECT_NE(::lstat(link.c_str(), &info), 0);
}

TEST(PtyServerOpen, LeavesALinkAloneThatAnotherServerTookOver) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("com").toStdString();
  std::string error;
  auto first = std::make_unique<PtyServer>();
  ASSERT_TRUE(first->Open(link, error)) << error;
  PtyServer second;
  ASSERT_TRUE(second.Open(link, error)) << error;
  // The first server is destroyed after the second has relinked the path, and the link must still
  // lead to the second server's slave.
  first.reset();
  char target[256] = {};
  ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), second.SlavePath());
}

TEST(PtyServerOpen, ALinkThatCannotBeMadeFailsWithTheReason) {
  PtyServer server;
  std::string error;
  // The error names the path that failed. Serve after a failed Open fails as well.
  EXPECT_FALSE(server.Open("/nonexistent-folder/com", error));
  EXPECT_NE(error.find("/nonexistent-folder/com"), std::string::npos) << error;
  ComplementPeer peer(0);
  EXPECT_FALSE(server.Serve(peer, error));
}

TEST(PtyServerOpen, WithoutALinkOnlyTheSlaveIsMade) {
  PtyServer server;
  std::string error;
  // An empty path makes no link, and the slave side is still there to be opened.
  ASSERT_TRUE(server.Open("", error)) << error;
  EXPECT_TRUE(server.LinkPath().empty());
  EXPECT_EQ(::access(server.SlavePath().c_str(), R_OK | W_OK), 0);
}

}  // namespace
}  // namespace corvane::e2e
