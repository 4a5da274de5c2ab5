#pragma once
// Every save of the program goes through here: the new contents are written
// to a private temporary file in the target's folder, forced to disk and
// renamed over the target, and the folder is forced to disk after the
// rename. A reader therefore sees the old file or the new one, never half of
// one. The old file's permissions are kept; a target that is a symbolic link
// is saved at the file the link names, and the link stays.
#include <functional>
#include <string>

class CFile;

// Where the new contents wait for the rename: in a file of no name, which a
// save killed half-way never leaves behind, where the file system has such
// files (a network share, a FAT stick have none); else, and when Named is
// asked for, in a hidden file named for the target, ".<target>.XXXXXX.tmp",
// which the next save or open in that folder takes away after a kill.
enum class SaveTemporary { Unnamed, Named };

// Calls write with the open temporary file (positioned at 0) and then puts it
// in place. Whatever write throws, or a failure of the file system, removes
// the temporary file, leaves the old target untouched and is thrown on
// (file system failures as CFileException).
void SaveFileAtomically(const std::string& path, const std::function<void(CFile&)>& write,
                        SaveTemporary how = SaveTemporary::Unnamed);

// The file a save of path writes: path itself, or the end of its chain of
// symbolic links (at most 40 links are followed).
std::string ResolveSaveTarget(const std::string& path);

// Whether name is one a save gives its temporary file.
bool IsSaveTemporaryName(const std::string& name);

// Removes from folder the temporary files of saves that never finished:
// named as a save names them, regular files of this user, last written
// before this process started and not locked by a save in progress.
// Answers how many went. Every save runs this on its target's folder.
int RemoveStaleSaveTemporaries(const std::string& folder);
