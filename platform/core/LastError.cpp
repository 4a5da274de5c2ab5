/*
 * Keeps one error code per thread, written by SetLastError and read by GetLastError, and maps
 * errno values onto Win32 codes. SetLastErrorFromErrno joins the two halves: it reads errno, maps
 * it through Win32ErrorFromErrno and stores the result. Reading the code does not reset it, so it
 * says something only after a call that is known to have set it. The message lookup and the tick
 * counter neither read nor change the stored code.
 */
#include "platform/core/LastError.h"

#include <cerrno>
#include <ctime>

namespace {
// Each thread starts with its own ERROR_SUCCESS, and a failure recorded on one thread is not
// visible on another.
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD code) {
    t_lastError = code;
}

DWORD Win32ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    // The system also reports ENOENT when a parent folder is missing, so that case arrives here as
    // well; ERROR_PATH_NOT_FOUND results only when a path component is not a folder.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    // Several errno values share one code here, so the mapping cannot be reversed.
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    // This gives 183, not ERROR_FILE_EXISTS (80), so a test for 80 does not match a code that came
    // from errno.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
        return ERROR_BUSY;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        return ERROR_NOT_READY;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno() {
    // errno must still be that of the failed call: a library call made in between, even a cleanup,
    // may overwrite it.
    SetLastError(Win32ErrorFromErrno(errno));
}

DWORD timeGetTime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened before the multiplication, so the wrap happens only in the final cast:
    // 4294967 s and 296 ms make 4294967296, which is returned as 0.
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

const char* GetSystemErrorText(DWORD code) {
    // The texts are string literals, so the caller may keep the pointer and must not free it.
    switch (static_cast<LONG>(code)) {
    case ERROR_SUCCESS:
        return "処理は成功しました。";
    case ERROR_INVALID_FUNCTION:
        return "この機能は使えません。";
    case ERROR_FILE_NOT_FOUND:
        return "ファイルが見つかりません。";
    case ERROR_PATH_NOT_FOUND:
        return "フォルダーが見つかりません。";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "開いているファイルが多すぎます。";
    case ERROR_ACCESS_DENIED:
        return "アクセスが許可されていません。";
    case ERROR_INVALID_HANDLE:
        return "ハンドルが無効です。";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "メモリが足りません。";
    case ERROR_NOT_SAME_DEVICE:
        return "別のドライブへは移動できません。";
    case ERROR_NO_MORE_FILES:
        return "これ以上ファイルはありません。";
    case ERROR_WRITE_PROTECT:
        return "書き込みが禁止されています。";
    case ERROR_NOT_READY:
        return "デバイスの準備ができていません。";
    case ERROR_WRITE_FAULT:
        return "書き込みに失敗しました。";
    case ERROR_GEN_FAILURE:
        return "デバイスが正しく動作しませんでした。";
    case ERROR_SHARING_VIOLATION:
        return "ほかのプログラムがファイルを使っています。";
    case ERROR_NOT_SUPPORTED:
        return "この操作には対応していません。";
    case ERROR_FILE_EXISTS:
        return "同じ名前のファイルがすでにあります。";
    case ERROR_INVALID_PARAMETER:
        return "パラメーターが正しくありません。";
    case ERROR_DISK_FULL:
        return "ディスクに空きがありません。";
    case ERROR_INVALID_NAME:
        return "名前の付け方が正しくありません。";
    case ERROR_DIR_NOT_EMPTY:
        return "フォルダーが空ではありません。";
    case ERROR_BUSY:
        return "リソースが使用中です。";
    case ERROR_ALREADY_EXISTS:
        return "その名前はすでに使われています。";
    case ERROR_FILENAME_EXCED_RANGE:
        return "名前が長すぎます。";
    case ERROR_FILE_TOO_LARGE:
        return "ファイルが大きすぎます。";
    case ERROR_MORE_DATA:
        return "データがまだ残っています。";
    case ERROR_NO_MORE_ITEMS:
        return "これ以上項目はありません。";
    case ERROR_DIRECTORY:
        return "フォルダー名が正しくありません。";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "リンクをたどれません。";
    default:
        return nullptr;
    }
}
