// A small file system of the test's own: a size-limited tmpfs, so that "Disk
// full" and a read-only disk are real and repeatable. Needs the right to mount;
// where that is missing, Mounted() is false and the test skips.
#pragma once

#include <filesystem>
#include <string>

namespace vorn::testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return whyNot; }
    const std::filesystem::path& Path() const { return path; }

    // Fills what is left with one file, so the next write that needs a block fails.
    void Fill();
    // Fills it, then frees `bytes` again (rounded up to whole pages).
    void FillLeaving(std::size_t bytes);
    void MakeReadOnly();

private:
    std::filesystem::path path;
    bool mounted = false;
    std::string whyNot;
};

}  // namespace vorn::testing
