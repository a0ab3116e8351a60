#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <optional>
#include <string>

class TempFolder {
  public:
    TempFolder();  // in the system's temporary folder (TMPDIR)
    explicit TempFolder(const std::filesystem::path& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (making its folders) and returns its host path.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

// Makes the temporary folders of this process, and of the processes it starts, inside one folder
// of its own that it removes at the end: a death test's child that is started again makes folders
// of its own, and ends before it could remove them.
class FoldersOfChildren {
  public:
    FoldersOfChildren();
    ~FoldersOfChildren();
    FoldersOfChildren(const FoldersOfChildren&) = delete;
    FoldersOfChildren& operator=(const FoldersOfChildren&) = delete;

  private:
    TempFolder folder_;
    std::optional<std::string> before_;
};
