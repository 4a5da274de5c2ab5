#pragma once
// A user's clicks on the thumbnail list of a page or dialog that carries the
// file preview, and what the list shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "framework/catalog/FileItem.h"
#include "framework/thumbs/FilePreviewUIImpl.h"

// Clicks (or double-clicks) the item of that title.
inline void ClickPreviewItem(CFilePreviewUIImpl& preview, const std::string& title,
                             bool twice = false) {
    CFileLB2& list = preview.GetPreviewList();
    const int index = list.FindItem(title);
    ASSERT_GE(index, 0) << title;
    auto centre = [&] {
        RECT r;
        list.GetHitRect(index, &r);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const LPARAM at = centre();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    if (twice) {
        // Aimed again: the item's thumbnail may have arrived in between.
        Pump();
        const LPARAM again = centre();
        list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, again);
        list.SendMessage(WM_LBUTTONUP, 0, again);
    }
    Pump();
}

// The titles of the list's items, sorted.
inline std::vector<std::string> PreviewTitles(CFilePreviewUIImpl& preview) {
    std::vector<std::string> out;
    CFileLB2& list = preview.GetPreviewList();
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetFileItem(i)->GetTitle());
    std::sort(out.begin(), out.end());
    return out;
}
