// Whole input files for the subcommands that read a named file. The file is
// opened without blocking (a FIFO with no writer would otherwise wait for
// ever) and checked to be a regular file through the open descriptor, so
// what is checked is what is read.
#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Closes the descriptor on every way out.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

bool open_regular(const std::string& path, InputFile& file, struct stat& st, std::string* error) {
  if (file.fd() < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (::fstat(file.fd(), &st) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": " + kind_of(st.st_mode);
    return false;
  }
  return true;
}

}  // namespace

bool check_input_file(const std::string& path, std::string* error) {
  InputFile file(path);
  struct stat st{};
  return open_regular(path, file, st, error);
}

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
                     std::size_t max_bytes) {
  bytes.clear();
  InputFile file(path);
  struct stat st{};
  if (!open_regular(path, file, st, error)) return false;
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    *error = path + ": larger than " + std::to_string(max_bytes) + " bytes";
    return false;
  }
  // The size is a hint only: the file may change while it is read.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have > max_bytes) {
      *error = path + ": larger than " + std::to_string(max_bytes) + " bytes";
      return false;
    }
    if (have == bytes.size()) bytes.resize(have + 65536);
    const ssize_t n = ::read(file.fd(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  return true;
}
