#pragma once
// The folders the system would name: the XDG base folders and the user's
// folders of xdg-user-dirs, and the shell's special folders by CSIDL.
#include <string>
#include <string_view>
#include <vector>

constexpr int CSIDL_PROGRAMS = 0x02;
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_APPDATA = 0x1a;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_MYPICTURES = 0x27;

// $HOME, else the password database's home folder; never empty ("/" at worst).
std::string GetHomeFolder();
// The XDG base folders: the variable when it holds an absolute path, else the
// standard default ($HOME/.config, $HOME/.local/share, /etc/xdg).
std::string GetXdgConfigHome();
std::string GetXdgDataHome();
std::vector<std::string> GetXdgConfigDirs();

// A folder of user-dirs.dirs as xdg-user-dir names it ("DOCUMENTS",
// "PICTURES", "DESKTOP", ...): the file's value with $HOME expanded; without
// one, $HOME/Desktop for DESKTOP and $HOME for everything else.
std::string GetXdgUserDir(std::string_view kind);

// The folder of a CSIDL: 0x05 documents, 0x27 pictures, 0x10 desktop,
// 0x1a $XDG_DATA_HOME, 0x02 $XDG_DATA_HOME/applications; empty for the
// folders this system has no counterpart of (0x23 and anything else).
std::string GetSpecialFolderPath(int csidl, void* owner = nullptr);
