#pragma once
// The items of a shell folder as the file lists show them: the folder walk
// and the ordering of the list fill, and the lookup by title. The list
// windows hold the items this makes.
#include <memory>
#include <string_view>
#include <vector>

#include "framework/catalog/FileItem.h"

using FileItemList = std::vector<std::unique_ptr<CFileItem>>;

// Appends the folder's items after those already in the list: file-system
// ancestors that are not themselves file-system folders in enumeration
// order, then folders, then files whose name matches one of the filter's
// ';'-separated patterns, each group ordered by CFileItem::Compare with ties
// kept in enumeration order. Hidden items, shortcuts and folders outside the
// file system are left out; with an empty filter no file is listed. False,
// with nothing added, when the folder cannot be bound.
bool FillFileItems(FileItemList& items, LPCITEMIDLIST folder, std::string_view filter);

// True when the name matches one of the ';'-separated wildcard patterns.
bool MatchFilterPatterns(std::string_view name, std::string_view filter);

// The index of the first item whose title equals the text exactly; -1 when
// none does.
int FindFileItem(const FileItemList& items, std::string_view title);
