#pragma once
// Registers the list-view window class ("SysListView32") once: a window that
// paints itself and keeps its item count. Controls made on it call this
// before they create their window; the application calls it at start so that
// dialog templates can hold list views.
void EnsureListViewClass();
