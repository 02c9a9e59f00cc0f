// Where the show's data files are read from.
#include "app/data_files.h"

#include "platform/paths.h"

#include <iterator>

namespace {

// A function-local static is built on first call, so it holds defaultDataFolder before any use,
// whatever the order of static initialisation between files.
std::string& folderSetting()
{
    static std::string folder = defaultDataFolder;
    return folder;
}

} // namespace

const std::string& dataFolder()
{
    return folderSetting();
}

void setDataFolder(const std::string& folder)
{
    std::string& setting = folderSetting();
    setting = folder.empty() ? std::string(defaultDataFolder) : folder;
    // The trailing slash lets dataFilePath append a bare file name by plain concatenation.
    if (setting.back() != '/')
        setting += '/';
}

std::string dataFilePath(const char* file)
{
    return dataFolder() + file;
}

namespace {

// How many of the show's five files `folder`/iroiro/ holds.
int showFilesIn(const std::string& folder)
{
    // Only `folder`/dataFolderName/ is looked at, not `folder` itself.
    const std::string data = folder + "/" + dataFolderName + "/";
    // The soundtrack counts once, and each picture in showPictures adds one more.
    int held = pathExists(data + soundtrackFile) ? 1 : 0;
    for (const ShowPicture& picture : showPictures)
        held += pathExists(data + picture.file) ? 1 : 0;
    return held;
}

// One soundtrack plus the four entries of showPictures, five in all: the count a complete folder
// holds.
constexpr int showFileCount = 1 + int(std::size(showPictures));

} // namespace

bool holdsShowData(const std::string& folder)
{
    return showFilesIn(folder) > 0;
}

bool isBuildFolder(const std::string& programFolder)
{
    return !programFolder.empty() && pathExists(programFolder + "/CMakeCache.txt");
}

std::string chooseDataFolder(const std::string& requested, const std::string& workingFolder,
                             const std::string& programFolder, std::string* passedOver)
{
    if (passedOver)
        passedOver->clear();
    // A requested folder is checked only for its data subfolder, not for the files in it. An empty
    // result means refused.
    if (!requested.empty())
        return isFolder(requested + "/" + dataFolderName) ? requested : std::string();
    // Candidates in order: the working folder, then the program folder and its installed share
    // folder when the program folder is known.
    std::vector<std::string> candidates{workingFolder};
    if (!programFolder.empty()) {
        candidates.push_back(programFolder);
        candidates.push_back(programFolder + "/" + installedDataFolder);
    }
    // A build's program reads the first folder holding any of the files, its working folder's
    // iroiro/ above all, whole or not.
    const bool preferComplete = !programFolder.empty() && !isBuildFolder(programFolder);
    std::string firstPartial;
    for (const std::string& candidate : candidates) {
        const int held = showFilesIn(candidate);
        // Without the preference, the first candidate holding any file wins.
        if (held > 0 && !preferComplete)
            return candidate;
        if (held == showFileCount) {
            // A complete candidate reports the earlier partial one it beat, which is empty when
            // there was none. For example, "." holding 2 files and the share folder holding 5
            // gives the share folder, with "." passed over.
            if (passedOver)
                *passedOver = firstPartial;
            return candidate;
        }
        // Only the first partial candidate is remembered.
        if (held > 0 && firstPartial.empty())
            firstPartial = candidate;
    }
    // With no complete candidate, this is the first partial one, or empty when no candidate held
    // anything.
    return firstPartial;
}

std::string locateDataFolder(const std::string& requested, std::string* passedOver)
{
    return chooseDataFolder(requested, ".", executableFolder(), passedOver);
}

std::vector<std::string> missingPictures()
{
    std::vector<std::string> missing;
    // Only the pictures are checked, not the soundtrack.
    for (const ShowPicture& picture : showPictures)
        if (!pathExists(dataFilePath(picture.file)))
            missing.push_back(picture.file);
    return missing;
}

std::string missingDataNotice(const std::vector<std::string>& missingPaths)
{
    if (missingPaths.empty())
        return {};
    // The first missing file is given by its full path.
    std::string text = "Load Bitmap failed : " + pathForPeople(missingPaths[0]);
    if (missingPaths.size() > 1) {
        text += "\n(missing there too:";
        for (std::size_t i = 1; i < missingPaths.size(); ++i)
            text += (i > 1 ? ", " : " ") + missingPaths[i].substr(missingPaths[i].find_last_of("/\\") + 1);
        text += ")";
    }
    const std::string program = executableFolder();
    // When the executable's folder is unknown, only the folder's name is given.
    const std::string beside = program.empty() ? std::string(dataFolderName) : pathForPeople(program + "/" + dataFolderName);
    text += "\n\nThe show reads its pictures and soundtrack from the " + std::string(dataFolderName) +
            " folder beside the program, " + beside + ": put the folder there, or give --data the folder that holds it.";
    return text;
}
