#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vorn::testing {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(std::size_t bytes) {
    std::string pattern = (fs::temp_directory_path() / "vorn-disk-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create a mount point");
    path = name.data();
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted = true;
    } else {
        whyNot = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
    }
}

SmallDisk::~SmallDisk() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    std::error_code error;
    fs::remove(path, error);
}

void SmallDisk::Fill() {
    int fd = ::open((path / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {}
    // Whatever partial block is left goes too.
    while (::write(fd, block.data(), 1) > 0) {}
    ::close(fd);
}

void SmallDisk::FillLeaving(std::size_t bytes) {
    Fill();
    std::error_code error;
    const auto size = fs::file_size(path / "filler", error);
    if (error) return;
    const std::size_t page = 4096;
    const std::size_t freed = (bytes + page - 1) / page * page;
    fs::resize_file(path / "filler", size > freed ? size - freed : 0, error);
}

void SmallDisk::MakeReadOnly() {
    if (mounted) ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
}

}  // namespace vorn::testing
