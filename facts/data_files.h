// The show's data files: the folder they are read from and each file's bare name in it. The show,
// showcap, makedata, the benchmarks and the tests name the files through this table; the scripts
// and the page's loader read it from the build's facts file (facts/facts_file.cpp).
#pragma once

// The folder makedata writes and the show reads, relative to the working directory by default.
inline constexpr const char* dataFolderName = "iroiro";
inline constexpr const char* defaultDataFolder = "./iroiro/";
// Where an installation keeps the folder holding iroiro/, relative to its programs' folder.
inline constexpr const char* installedDataFolder = "../share/iroiro";

inline constexpr const char* soundtrackFile = "k13.mp3";

// The pictures, in the order the show loads them.
inline constexpr const char* glowPictureFile = "syfyd.bmp";
inline constexpr const char* skyPictureBFile = "muryw.bmp";
inline constexpr const char* skyPictureAFile = "velvetend_loop02a(0).bmp";
inline constexpr const char* wavePictureFile = "wave1.bmp";
inline constexpr const char* pictureFiles[] = {glowPictureFile, skyPictureBFile, skyPictureAFile, wavePictureFile};
