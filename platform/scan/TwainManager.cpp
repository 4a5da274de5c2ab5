/*
 * Serves TWAIN requests from scanners driven through SANE, whose library is loaded at run time.
 * LoadTwainManager binds the library, and Entry routes each triplet to a function working on the
 * one shared Manager: open the manager, open a source, enable it, fetch pictures, then disable and
 * close. Enabling either starts a scan at once or hands a SourceUI to a hook that starts it later.
 * The scan runs on a worker thread that queues pages and posts MSG_XFERREADY; GetImage and EndXfer
 * then empty the queue. saneLock covers work with the device, lock the queue and the hooks, and
 * hooks are called with neither held.
 */
#include "platform/scan/TwainManager.h"

#include <dlfcn.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/scan/ScanDib.h"
#include "platform/sys/Registry.h"

namespace {

// The SANE entry points, bound from the library at run time.
struct SaneApi {
    void* lib = nullptr;
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback) = nullptr;
    SANE_Status (*get_devices)(const SANE_Device***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*control_option)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) = nullptr;
    SANE_Status (*get_parameters)(SANE_Handle, SANE_Parameters*) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_String_Const (*strstatus)(SANE_Status) = nullptr;

    // Sets lib before the lookups and stops at the first missing symbol, so a failed Bind leaves
    // the object half filled. LoadTwainManager therefore binds a local copy and keeps it only when
    // complete.
    bool Bind(void* handle) {
        lib = handle;
        auto sym = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
            return fn != nullptr;
        };
        return sym(init, "sane_init") && sym(get_devices, "sane_get_devices") &&
               sym(open, "sane_open") && sym(close, "sane_close") &&
               sym(get_option_descriptor, "sane_get_option_descriptor") &&
               sym(control_option, "sane_control_option") &&
               sym(get_parameters, "sane_get_parameters") && sym(start, "sane_start") &&
               sym(read, "sane_read") && sym(cancel, "sane_cancel") &&
               sym(strstatus, "sane_strstatus");
    }
};

// One entry of the transfer queue. A cancelled or failed job is queued as a Page too, with its
// code in rc and no dib, so the client learns of it through the same MSG_GET that fetches
// pictures. The queue owns dib until GetImage hands it over.
struct Page {
    TW_UINT16 rc = TWRC_XFERDONE;
    HGLOBAL dib = nullptr;
};

class SourceUI;

// The one manager of the process.
struct Manager {
    std::mutex saneLock; // every SANE call
    std::mutex lock;     // everything below
    SaneApi sane;
    bool saneInitialised = false;
    std::string libraryName = "libsane.so.1";

    // Entries are not removed, so an Id given to the client stays good for the life of the
    // process.
    std::map<std::string, TW_UINT32> ids; // device name -> identity Id
    // Starts at 1 because OpenSource takes an Id of 0 with an empty product name as a request for
    // the default source.
    TW_UINT32 nextId = 1;

    // Null means that no source is open.
    SANE_Handle device = nullptr;
    std::string deviceName;
    HWND parent = nullptr;
    bool enabled = false;

    // Remains joinable after RunJob has returned; jobRunning, not this, tells whether a scan is
    // going on.
    std::thread job;
    std::atomic<bool> jobRunning{false};
    // Only a request: ReadFrame looks at it between reads and RunJob after each finished page.
    std::atomic<bool> cancel{false};
    bool closeAfterJob = false;
    std::deque<Page> pages; // announced, waiting for MSG_GET / MSG_ENDXFER

    TwainPostHook post;
    TwainChooserHook chooser;
    TwainSourceUIHook sourceUI;
    TwainSourceErrorHook sourceError;

    // At the process end the running job is stopped and an open device
    // closed, so the scanner is released. SANE itself is left as it is:
    // sane_exit unloads the backends, whose caches would then outlive them.
    ~Manager() { Shutdown(); }
    void Shutdown() {
        // The worker uses the device handle, so it has to be gone before the close. It also needs
        // saneLock to finish, so joining it with that lock held would deadlock.
        StopJob();
        std::lock_guard<std::mutex> s(saneLock);
        if (device && sane.close) sane.close(device);
        device = nullptr;
        for (Page& p : pages)
            if (p.dib) GlobalFree(p.dib);
        pages.clear();
    }
    // Blocks until the worker has ended, which can take as long as the read in progress. The
    // caller must hold neither mutex, since the worker takes both. The flag is lowered again so
    // that the next scan doesn't stop at once.
    void StopJob() {
        cancel.store(true);
        if (job.joinable()) job.join();
        cancel.store(false);
    }
};

// Built on first use; its destructor runs at process end and shuts the scanner down.
Manager& M() {
    static Manager m;
    return m;
}

TW_UINT32 IdFor(const std::string& name) {
    Manager& m = M();
    auto it = m.ids.find(name);
    if (it != m.ids.end()) return it->second;
    // The first name gets 1 and nextId becomes 2; the same name later returns 1 again.
    m.ids[name] = m.nextId;
    return m.nextId++;
}

// Reverse of IdFor by linear search; an unknown Id gives an empty name, which OpenSource refuses.
std::string NameFor(TW_UINT32 id) {
    for (const auto& [name, value] : M().ids)
        if (value == id) return name;
    return {};
}

// d may be null when only the device name is known; the product name then falls back to that name
// and manufacturer and family stay empty. Calling this also registers the name, which lets
// OpenSource resolve the identity later.
void FillIdentity(TW_IDENTITY& out, const std::string& name, const SANE_Device* d) {
    std::memset(&out, 0, sizeof(out));
    out.Id = IdFor(name);
    out.Version.MajorNum = 1;
    out.Version.Language = TWLG_USA;
    out.Version.Country = TWCY_USA;
    CopyTwainString(out.Version.Info, name);
    out.ProtocolMajor = 1;
    out.ProtocolMinor = 8;
    out.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyTwainString(out.Manufacturer, d && d->vendor ? d->vendor : "");
    CopyTwainString(out.ProductFamily, d && d->type ? d->type : "");
    CopyTwainString(out.ProductName, d && d->model ? d->model : name);
}

// The devices SANE lists (under the SANE lock).
std::vector<std::pair<std::string, TW_IDENTITY>> ListDevices(bool localOnly) {
    Manager& m = M();
    // Stays empty when the listing fails, so callers see a failure and an absence of devices
    // alike.
    std::vector<std::pair<std::string, TW_IDENTITY>> out;
    const SANE_Device** list = nullptr;
    {
        std::lock_guard<std::mutex> s(m.saneLock);
        if (m.sane.get_devices(&list, localOnly ? SANE_TRUE : SANE_FALSE) != SANE_STATUS_GOOD)
            return out;
        for (int i = 0; list && list[i]; ++i) {
            // Copied while the lock is held, because the list belongs to SANE and is only valid
            // until the next sane_get_devices call.
            TW_IDENTITY id;
            FillIdentity(id, list[i]->name, list[i]);
            out.emplace_back(list[i]->name, id);
        }
    }
    return out;
}

std::string StoredDefault() {
    std::string name;
    Registry::GetString(HKEY_CURRENT_USER, kTwainDefaultKey, kTwainDefaultValue, name);
    return name;
}

void PostToParent(TW_UINT16 message) {
    Manager& m = M();
    // Copied out so the hook runs unlocked and may call back into this module. It can be called on
    // the worker thread as well as on the client's.
    TwainPostHook post;
    HWND parent;
    {
        std::lock_guard<std::mutex> l(m.lock);
        post = m.post;
        parent = m.parent;
    }
    if (post) post(parent, kTwainSourceMessage, message, 0);
}

void ShowSourceError(const std::string& text) {
    TwainSourceErrorHook hook;
    {
        std::lock_guard<std::mutex> l(M().lock);
        hook = M().sourceError;
    }
    if (hook) hook(text);
}

// --- options ---------------------------------------------------------------------

int FindOption(SANE_Handle h, const std::string& name, const SANE_Option_Descriptor** desc) {
    // The caller must hold saneLock, as for the other option helpers here; the mutex isn't
    // recursive, so they don't take it themselves.
    Manager& m = M();
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so real options run from 1 to count -
    // 1.
    if (m.sane.control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = m.sane.get_option_descriptor(h, i);
        if (d && d->name && name == d->name) {
            *desc = d;
            return i;
        }
    }
    return -1;
}

std::string FormatFixed(SANE_Word w) {
    char buf[32];
    // SANE_Fixed carries 16 fraction bits: 13107200 / 65536 prints as 200, without trailing zeros.
    std::snprintf(buf, sizeof(buf), "%g", SANE_UNFIX(w));
    return buf;
}

// Gives an empty text for buttons, groups and values that cannot be read. An option made of
// several words shows only its first.
std::string OptionText(SANE_Handle h, int index, const SANE_Option_Descriptor* d) {
    Manager& m = M();
    if (d->type == SANE_TYPE_BUTTON || d->type == SANE_TYPE_GROUP || d->size <= 0) return {};
    // The extra zero byte ends a string that fills its whole size.
    std::vector<SANE_Byte> buf(static_cast<size_t>(d->size) + 1, 0);
    if (m.sane.control_option(h, index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    SANE_Word w;
    std::memcpy(&w, buf.data(), sizeof(w));
    switch (d->type) {
    case SANE_TYPE_BOOL:
        return w ? "yes" : "no";
    case SANE_TYPE_INT:
        return std::to_string(w);
    case SANE_TYPE_FIXED:
        return FormatFixed(w);
    case SANE_TYPE_STRING:
        return reinterpret_cast<const char*>(buf.data());
    default:
        return {};
    }
}

// Parses the text according to the type the device declares for the option. The caller holds
// saneLock; error may be null.
bool SetOptionText(SANE_Handle h, const std::string& name, const std::string& value,
                   std::string* error) {
    Manager& m = M();
    const SANE_Option_Descriptor* d = nullptr;
    const int index = FindOption(h, name, &d);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (index < 0) return fail("no option " + name);
    if (!SANE_OPTION_IS_SETTABLE(d->cap)) return fail("option " + name + " cannot be set");
    SANE_Status st;
    SANE_Int info = 0;
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        // An empty value counts as yes, so naming a switch without a value turns it on. Text that
        // is neither a yes nor a no word is refused below.
        SANE_Word w = (value.empty() || value == "yes" || value == "true" || value == "1");
        if (!(w || value == "no" || value == "false" || value == "0"))
            return fail("option " + name + " takes yes or no");
        st = m.sane.control_option(h, index, SANE_ACTION_SET_VALUE, &w, &info);
        break;
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // A unit may follow the number directly: 300dpi leaves end at dpi and passes, while a
        // space before the unit is refused.
        if (value.empty() ||
            (end && *end && std::strcmp(end, "dpi") != 0 && std::strcmp(end, "mm") != 0))
            return fail("option " + name + " takes a number");
        // Fixed options get 16 fraction bits, so 2.5 becomes 163840; integer options are rounded,
        // so 299.6 becomes 300.
        SANE_Word w =
            d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
        // The backend reads d->size bytes, so an option of several words gets the same value in
        // each: 12 bytes make three words.
        std::vector<SANE_Word> words(
            std::max<size_t>(1, static_cast<size_t>(d->size) / sizeof(SANE_Word)), w);
        st = m.sane.control_option(h, index, SANE_ACTION_SET_VALUE, words.data(), &info);
        break;
    }
    case SANE_TYPE_STRING: {
        std::vector<char> buf(static_cast<size_t>(std::max<SANE_Int>(d->size, 1)), '\0');
        // One byte must remain for the closing zero: a size of 8 takes at most 7 characters.
        if (value.size() >= buf.size()) return fail("option " + name + ": text too long");
        std::memcpy(buf.data(), value.data(), value.size());
        st = m.sane.control_option(h, index, SANE_ACTION_SET_VALUE, buf.data(), &info);
        break;
    }
    case SANE_TYPE_BUTTON:
        // A button has no value; setting it triggers its action.
        st = m.sane.control_option(h, index, SANE_ACTION_SET_VALUE, nullptr, &info);
        break;
    default:
        return fail("option " + name + " cannot be set");
    }
    if (st != SANE_STATUS_GOOD) return fail(std::string(m.sane.strstatus(st)));
    return true;
}

// The resolution the page is scanned at (dpi), 0 when the device has none.
int Resolution(SANE_Handle h) {
    const SANE_Option_Descriptor* d = nullptr;
    const int index = FindOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    if (index < 0) return 0;
    SANE_Word w = 0;
    // Sized from the descriptor because the backend writes the whole option, though only the first
    // word is used.
    std::vector<SANE_Word> buf(
        std::max<size_t>(1, static_cast<size_t>(d->size) / sizeof(SANE_Word)));
    if (M().sane.control_option(h, index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return 0;
    w = buf[0];
    // Rounded, so a fixed value of 299.99 counts as 300 dpi.
    return static_cast<int>(std::lround(d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : w));
}

// Decided by the text of the current source option, ignoring case: "ADF Duplex" or "Document
// Feeder" counts, "Flatbed" doesn't. RunJob uses the answer to choose between one page and
// scanning until the paper runs out.
bool IsFeeder(SANE_Handle h) {
    const SANE_Option_Descriptor* d = nullptr;
    const int index = FindOption(h, SANE_NAME_SCAN_SOURCE, &d);
    if (index < 0 || d->type != SANE_TYPE_STRING) return false;
    std::string v = OptionText(h, index, d);
    for (char& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v.find("feeder") != std::string::npos || v.find("adf") != std::string::npos;
}

// --- the scanning job ------------------------------------------------------------

enum class FrameEnd { Whole, Cancelled, Failed, NoDocs };

// Takes saneLock itself, so it must not be called with that lock held.
void CancelDevice(SANE_Handle h) {
    std::lock_guard<std::mutex> s(M().saneLock);
    M().sane.cancel(h);
}

// Starts one frame and reads it to its end. last is set only once start and parameters have
// succeeded; status keeps the SANE code behind any other result so RunJob can show its text.
FrameEnd ReadFrame(SANE_Handle h, ScanFrame& frame, bool& last, SANE_Status& status) {
    Manager& m = M();
    {
        std::lock_guard<std::mutex> s(m.saneLock);
        status = m.sane.start(h);
        if (status == SANE_STATUS_NO_DOCS) return FrameEnd::NoDocs;
        if (status == SANE_STATUS_CANCELLED) return FrameEnd::Cancelled;
        if (status != SANE_STATUS_GOOD) return FrameEnd::Failed;
        SANE_Parameters p{};
        status = m.sane.get_parameters(h, &p);
        if (status != SANE_STATUS_GOOD) return FrameEnd::Failed;
        frame.format = p.format;
        frame.bytesPerLine = p.bytes_per_line;
        frame.pixelsPerLine = p.pixels_per_line;
        frame.lines = p.lines;
        frame.depth = p.depth;
        last = p.last_frame;
        // Only saves regrowth. An unknown height (-1) or a declared size above the limit skips the
        // reservation, so a wrong declaration cannot force a huge allocation.
        if (p.bytes_per_line > 0 && p.lines > 0 &&
            static_cast<uint64_t>(p.bytes_per_line) * static_cast<uint64_t>(p.lines) <=
                kMaxPictureBytes)
            frame.data.reserve(static_cast<size_t>(p.bytes_per_line) *
                               static_cast<size_t>(p.lines));
    }
    // Reading in chunks releases saneLock between reads, which lets other device calls in and
    // gives cancel a chance to be seen.
    std::vector<SANE_Byte> buf(65536);
    for (;;) {
        if (m.cancel.load()) {
            CancelDevice(h);
            status = SANE_STATUS_CANCELLED;
            return FrameEnd::Cancelled;
        }
        SANE_Int len = 0;
        {
            std::lock_guard<std::mutex> s(m.saneLock);
            status = m.sane.read(h, buf.data(), static_cast<SANE_Int>(buf.size()), &len);
        }
        if (status == SANE_STATUS_EOF) return FrameEnd::Whole;
        if (status == SANE_STATUS_CANCELLED) return FrameEnd::Cancelled;
        if (status != SANE_STATUS_GOOD) return FrameEnd::Failed;
        if (len > 0) {
            // Checks what really arrives, since the height may be unknown or wrong.
            if (frame.data.size() + static_cast<size_t>(len) > kMaxPictureBytes) {
                status = SANE_STATUS_NO_MEM;
                return FrameEnd::Failed;
            }
            frame.data.insert(frame.data.end(), buf.data(), buf.data() + len);
        }
    }
}

// The page is queued before the message goes out, so whoever handles MSG_XFERREADY finds it. The
// lock ends first because PostToParent takes it again.
void Announce(Page page) {
    Manager& m = M();
    {
        std::lock_guard<std::mutex> l(m.lock);
        m.pages.push_back(page);
    }
    PostToParent(MSG_XFERREADY);
}

// Body of the worker thread: each outer round gathers the frames of one page, builds its picture
// and queues it. Errors are shown through the hook on this thread and, except for an empty feeder,
// also queued as a page without a picture.
void RunJob(SANE_Handle h, bool feeder, int dpi) {
    Manager& m = M();
    int delivered = 0;
    for (;;) {
        std::vector<ScanFrame> frames;
        bool last = false;
        FrameEnd end = FrameEnd::Whole;
        SANE_Status status = SANE_STATUS_GOOD;
        // One round suffices for a grey or RGB page; a device sending red, green and blue
        // separately takes three, with last set on the final one.
        while (end == FrameEnd::Whole && !last) {
            frames.emplace_back();
            end = ReadFrame(h, frames.back(), last, status);
        }
        // After a delivered page this is the normal end. A feeder empty from the start shows the
        // error but queues nothing; a device that is no feeder falls through to the failure
        // branch.
        if (end == FrameEnd::NoDocs && (delivered > 0 || feeder)) {
            if (delivered == 0) ShowSourceError(m.sane.strstatus(status));
            break; // the feeder ran out
        }
        if (end == FrameEnd::Cancelled) {
            Announce(Page{TWRC_CANCEL, nullptr});
            break;
        }
        if (end != FrameEnd::Whole) {
            ShowSourceError(m.sane.strstatus(status));
            Announce(Page{TWRC_FAILURE, nullptr});
            break;
        }
        std::string why;
        HGLOBAL dib = BuildScanDib(frames, dpi, &why);
        if (!dib) {
            ShowSourceError(why);
            Announce(Page{TWRC_FAILURE, nullptr});
            break;
        }
        // From here the queue owns the picture.
        Announce(Page{TWRC_XFERDONE, dib});
        ++delivered;
        if (!feeder || m.cancel.load()) break;
    }
    // Reached from every break above, and before jobRunning drops, so Set stays refused until the
    // device has left its scan.
    CancelDevice(h); // ends the job on the device
    bool close;
    {
        // Under the lock with the flag, so that a Close() now either sees
        // the job running and leaves the request to it, or posts it itself.
        std::lock_guard<std::mutex> l(m.lock);
        close = m.closeAfterJob;
        m.closeAfterJob = false;
        m.jobRunning.store(false);
    }
    // Posted after the lock is released, because PostToParent takes it, and after the job's pages
    // were announced.
    if (close) PostToParent(MSG_CLOSEDSREQ);
}

// Does nothing while a scan runs. closeAfter asks for MSG_CLOSEDSREQ once the job ends, as Enable
// wants when there is no dialog.
void StartJob(bool closeAfter) {
    Manager& m = M();
    if (m.jobRunning.load()) return;
    // An earlier job has finished but its thread is still joinable; assigning over a joinable
    // std::thread ends the process.
    if (m.job.joinable()) m.job.join();
    // SourceUI::Cancel can raise the flag with no scan running; left set, it would stop this one.
    m.cancel.store(false);
    SANE_Handle h = m.device;
    bool feeder;
    int dpi;
    {
        std::lock_guard<std::mutex> s(m.saneLock);
        // The resolution is always set: some backends start with a useless one.
        std::string dummy;
        const SANE_Option_Descriptor* d = nullptr;
        // The write happens only if the option exists and the device reports less than 1 dpi; a
        // usable value stays as set.
        if (FindOption(h, SANE_NAME_SCAN_RESOLUTION, &d) >= 0 && Resolution(h) < 1)
            SetOptionText(h, SANE_NAME_SCAN_RESOLUTION, "300", &dummy);
        feeder = IsFeeder(h);
        // Read back after the write, as a device may settle on another value than the one asked
        // for.
        dpi = Resolution(h);
    }
    {
        std::lock_guard<std::mutex> l(m.lock);
        m.closeAfterJob = closeAfter;
    }
    // Set before the thread starts: a job that ended quickly would otherwise clear the flag first
    // and have it set again for good.
    m.jobRunning.store(true);
    // The resolution only labels the picture here; 72 stands in when the device reports none.
    m.job = std::thread(RunJob, h, feeder, dpi > 0 ? dpi : 72);
}

// The face a settings dialog works with. It keeps no state of its own and acts on the open device
// in the Manager.
class SourceUI : public CTwainSourceUI {
public:
    std::vector<TwainSetting> Settings() override {
        Manager& m = M();
        std::vector<TwainSetting> out;
        std::lock_guard<std::mutex> s(m.saneLock);
        if (!m.device) return out;
        SANE_Int count = 0;
        if (m.sane.control_option(m.device, 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
            SANE_STATUS_GOOD)
            return out;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = m.sane.get_option_descriptor(m.device, i);
            // Set finds options by name, so unnamed ones could not be changed; groups are mere
            // headings.
            if (!d || !d->name || !*d->name || d->type == SANE_TYPE_GROUP) continue;
            TwainSetting t;
            t.name = d->name;
            t.title = d->title ? d->title : "";
            t.type = d->type;
            t.active = SANE_OPTION_IS_ACTIVE(d->cap);
            // An inactive option is listed without a value, since SANE doesn't let it be read.
            if (t.active) t.value = OptionText(m.device, i, d);
            // The string list ends with a null pointer.
            if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
                for (const SANE_String_Const* s2 = d->constraint.string_list; s2 && *s2; ++s2)
                    t.choices.emplace_back(*s2);
            // Element 0 holds the number of values: {3, 75, 150, 300} gives three choices.
            if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list)
                for (SANE_Int k = 1; k <= d->constraint.word_list[0]; ++k)
                    t.choices.push_back(d->type == SANE_TYPE_FIXED
                                            ? FormatFixed(d->constraint.word_list[k])
                                            : std::to_string(d->constraint.word_list[k]));
            out.push_back(std::move(t));
        }
        return out;
    }
    bool Set(const std::string& name, const std::string& value, std::string* error) override {
        Manager& m = M();
        // The job fixed its resolution and feeder choice at the start, so options stay put until
        // it ends.
        if (m.jobRunning.load()) {
            if (error) *error = "a scan is running";
            return false;
        }
        std::lock_guard<std::mutex> s(m.saneLock);
        if (!m.device) return false;
        return SetOptionText(m.device, name, value, error);
    }
    void Scan() override {
        // The dialog stays in charge afterwards; the close request comes from Close.
        if (M().device) StartJob(false);
    }
    bool IsScanning() override { return M().jobRunning.load(); }
    // Returns at once; the worker stops when it next looks at the flag.
    void Cancel() override { M().cancel.store(true); }
    void Close() override {
        Manager& m = M();
        {
            std::lock_guard<std::mutex> l(m.lock);
            // With a job running the request is left to RunJob, which posts it after the last page
            // has been announced.
            if (m.jobRunning.load()) {
                m.closeAfterJob = true;
                return;
            }
        }
        PostToParent(MSG_CLOSEDSREQ);
    }
};

// --- the triplets ----------------------------------------------------------------

TW_UINT16 OpenDsm() {
    Manager& m = M();
    std::lock_guard<std::mutex> s(m.saneLock);
    // A repeated open succeeds without a second sane_init. The flag is set only on success, so a
    // failed start can be tried again.
    if (m.saneInitialised) return TWRC_SUCCESS;
    // sane_init reads a dll.conf in the current folder first: point it at the
    // system's configuration unless the user chose one.
    if (!std::getenv("SANE_CONFIG_DIR")) setenv("SANE_CONFIG_DIR", "/etc/sane.d", 0);
    SANE_Int version = 0;
    if (m.sane.init(&version, nullptr) != SANE_STATUS_GOOD) return TWRC_FAILURE;
    m.saneInitialised = true;
    return TWRC_SUCCESS;
}

TW_UINT16 GetDefault(TW_IDENTITY* out) {
    if (!out) return TWRC_FAILURE;
    std::string name = StoredDefault();
    if (!name.empty()) {
        // Answered without probing: the device may be unplugged.
        FillIdentity(*out, name, nullptr);
        return TWRC_SUCCESS;
    }
    // Without a stored choice the first local device is taken; network devices are left out of the
    // search.
    const auto devices = ListDevices(true);
    if (devices.empty()) return TWRC_FAILURE;
    *out = devices.front().second;
    return TWRC_SUCCESS;
}

// Lists network devices too, lets the hook choose and stores the choice. out may be null, and is
// written only on success.
TW_UINT16 UserSelect(TW_IDENTITY* out) {
    Manager& m = M();
    const auto devices = ListDevices(false);
    TwainChooserHook chooser;
    {
        std::lock_guard<std::mutex> l(m.lock);
        chooser = m.chooser;
    }
    if (!chooser) return TWRC_CANCEL;
    std::vector<TW_IDENTITY> ids;
    for (const auto& d : devices)
        ids.push_back(d.second);
    const int index = chooser(ids);
    // A negative index is the chooser's way to cancel; one past the list is treated the same.
    if (index < 0 || static_cast<size_t>(index) >= devices.size()) return TWRC_CANCEL;
    // The SANE name is stored rather than the Id, because Ids are numbered afresh in each process.
    if (!Registry::SetString(HKEY_CURRENT_USER, kTwainDefaultKey, kTwainDefaultValue,
                             devices[static_cast<size_t>(index)].first))
        return TWRC_FAILURE;
    if (out) *out = devices[static_cast<size_t>(index)].second;
    return TWRC_SUCCESS;
}

// Only one source can be open at a time. The Id must come from an identity handed out earlier in
// this process, unless the default is asked for.
TW_UINT16 OpenSource(TW_IDENTITY* id) {
    Manager& m = M();
    if (!id || m.device) return TWRC_FAILURE;
    std::string name;
    if (id->Id == 0 && id->ProductName[0] == '\0') {
        TW_IDENTITY def;
        if (GetDefault(&def) != TWRC_SUCCESS) return TWRC_FAILURE;
        // GetDefault has just registered the name through FillIdentity, so the lookup succeeds.
        name = NameFor(def.Id);
    } else {
        name = NameFor(id->Id);
    }
    if (name.empty()) return TWRC_FAILURE;
    SANE_Handle h = nullptr;
    {
        std::lock_guard<std::mutex> s(m.saneLock);
        if (m.sane.open(name.c_str(), &h) != SANE_STATUS_GOOD || !h) return TWRC_FAILURE;
    }
    m.device = h;
    m.deviceName = name;
    // Stands if the device is absent from the local listing, as a network scanner is.
    FillIdentity(*id, name, nullptr);
    // The model is not known without a listing; keep what the identity said.
    for (const auto& d : ListDevices(true))
        if (d.first == name) *id = d.second;
    return TWRC_SUCCESS;
}

// Frees pictures that were never fetched; fetched ones are null by now. Call it after the worker
// has been joined, or another page may be queued behind it.
void DropPages() {
    Manager& m = M();
    std::lock_guard<std::mutex> l(m.lock);
    for (Page& p : m.pages)
        if (p.dib) GlobalFree(p.dib);
    m.pages.clear();
}

TW_UINT16 CloseSource() {
    Manager& m = M();
    if (!m.device) return TWRC_FAILURE;
    // Order matters: the worker is joined first, so it can neither queue more pages nor use the
    // handle that is closed below.
    m.StopJob();
    DropPages();
    {
        std::lock_guard<std::mutex> s(m.saneLock);
        m.sane.close(m.device);
    }
    m.device = nullptr;
    m.deviceName.clear();
    m.enabled = false;
    return TWRC_SUCCESS;
}

TW_UINT16 Enable(TW_USERINTERFACE* ui) {
    Manager& m = M();
    if (!ui || !m.device || m.enabled) return TWRC_FAILURE;
    TwainSourceUIHook hook;
    {
        std::lock_guard<std::mutex> l(m.lock);
        // Stored before any scan can start, since the worker posts its messages to this window.
        m.parent = static_cast<HWND>(ui->hParent);
        hook = m.sourceUI;
    }
    m.enabled = true;
    if (ui->ShowUI && hook) {
        // Static so that the hook may keep the reference after this call returns.
        static SourceUI source;
        hook(source);
    } else {
        // Without a dialog the scan starts now, and the client is asked to close the source when
        // it ends.
        StartJob(true);
    }
    return TWRC_SUCCESS;
}

// Stops the scan like CloseSource but leaves the device open, so the source can be enabled again.
TW_UINT16 Disable() {
    Manager& m = M();
    if (!m.enabled) return TWRC_FAILURE;
    m.StopJob();
    DropPages();
    m.enabled = false;
    return TWRC_SUCCESS;
}

TW_UINT16 ProcessEvent(TW_EVENT* ev) {
    if (!ev) return TWRC_FAILURE;
    ev->TWMessage = MSG_NULL;
    const MSG* msg = static_cast<const MSG*>(ev->pEvent);
    // The client is expected to dispatch this message itself.
    if (!msg || msg->message != kTwainSourceMessage) return TWRC_NOTDSEVENT;
    const TW_UINT16 what = static_cast<TW_UINT16>(msg->wParam);
    if (what == MSG_XFERREADY) {
        // Pages taken along with an earlier announcement leave later ones empty.
        std::lock_guard<std::mutex> l(M().lock);
        // Still reported as a source event, but with MSG_NULL. If two pages are queued and the
        // client takes both on the first message, the second finds nothing left.
        if (M().pages.empty()) return TWRC_DSEVENT;
    }
    ev->TWMessage = what;
    return TWRC_DSEVENT;
}

// Hands over the picture but leaves the entry at the front; EndXfer removes it. For a cancelled or
// failed job the entry's code is returned and out stays null.
TW_UINT16 GetImage(TW_HANDLE* out) {
    Manager& m = M();
    if (!out) return TWRC_FAILURE;
    *out = nullptr;
    std::lock_guard<std::mutex> l(m.lock);
    if (m.pages.empty()) return TWRC_FAILURE;
    Page& p = m.pages.front();
    if (p.rc == TWRC_XFERDONE) {
        *out = p.dib;
        p.dib = nullptr; // the client owns it now
    }
    return p.rc;
}

// Also frees a picture the client skipped without fetching.
TW_UINT16 EndXfer(TW_PENDINGXFERS* pending) {
    Manager& m = M();
    std::lock_guard<std::mutex> l(m.lock);
    if (!m.pages.empty()) {
        if (m.pages.front().dib) GlobalFree(m.pages.front().dib);
        m.pages.pop_front();
    }
    if (pending) {
        // Counts the pages queued at this moment; one still being scanned brings its own
        // MSG_XFERREADY.
        pending->Count = static_cast<TW_UINT16>(m.pages.size());
        pending->EOJ = 0;
    }
    return TWRC_SUCCESS;
}

// Ends the scan and discards what is queued, yet leaves the source enabled. The join happens
// without the lock, which the worker needs to queue a page.
TW_UINT16 ResetXfers(TW_PENDINGXFERS* pending) {
    Manager& m = M();
    m.cancel.store(true);
    if (m.job.joinable()) m.job.join();
    m.cancel.store(false);
    DropPages();
    if (pending) {
        pending->Count = 0;
        pending->EOJ = 0;
    }
    return TWRC_SUCCESS;
}

// The one setting accepted is native transfer, the only mechanism Entry offers; anything else is
// refused.
TW_UINT16 SetCapability(TW_CAPABILITY* cap) {
    if (!cap || cap->Cap != ICAP_XFERMECH || cap->ConType != TWON_ONEVALUE) return TWRC_FAILURE;
    auto* block = static_cast<HGLOBAL>(cap->hContainer);
    if (!block || GlobalSize(block) < sizeof(TW_ONEVALUE)) return TWRC_FAILURE;
    TW_ONEVALUE v;
    std::memcpy(&v, GlobalLock(block), sizeof(v));
    GlobalUnlock(block);
    return v.ItemType == TWTY_UINT16 && v.Item == TWSX_NATIVE ? TWRC_SUCCESS : TWRC_FAILURE;
}

// The single entry point handed to clients. Both identities are ignored, as there is at most one
// open source. data is cast according to the triplet, so group, dat and msg must match what the
// caller passes.
TW_UINT16 Entry(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                TW_MEMREF data) {
    if (group == DG_IMAGE) {
        if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET)
            return GetImage(static_cast<TW_HANDLE*>(data));
        return TWRC_FAILURE;
    }
    if (group != DG_CONTROL) return TWRC_FAILURE;
    switch (dat) {
    case DAT_PARENT:
        if (msg == MSG_OPENDSM) return OpenDsm();
        if (msg == MSG_CLOSEDSM) return TWRC_SUCCESS; // SANE stays up until the process ends
        break;
    case DAT_IDENTITY:
        // Listing or opening devices needs sane_init, which only MSG_OPENDSM performs.
        if (!M().saneInitialised) return TWRC_FAILURE;
        if (msg == MSG_GETDEFAULT) return GetDefault(static_cast<TW_IDENTITY*>(data));
        if (msg == MSG_USERSELECT) return UserSelect(static_cast<TW_IDENTITY*>(data));
        if (msg == MSG_OPENDS) return OpenSource(static_cast<TW_IDENTITY*>(data));
        if (msg == MSG_CLOSEDS) return CloseSource();
        break;
    case DAT_USERINTERFACE:
        if (msg == MSG_ENABLEDS) return Enable(static_cast<TW_USERINTERFACE*>(data));
        if (msg == MSG_DISABLEDS) return Disable();
        break;
    case DAT_EVENT:
        if (msg == MSG_PROCESSEVENT) return ProcessEvent(static_cast<TW_EVENT*>(data));
        break;
    case DAT_CAPABILITY:
        if (msg == MSG_SET) return SetCapability(static_cast<TW_CAPABILITY*>(data));
        break;
    case DAT_PENDINGXFERS:
        if (msg == MSG_ENDXFER) return EndXfer(static_cast<TW_PENDINGXFERS*>(data));
        if (msg == MSG_RESET) return ResetXfers(static_cast<TW_PENDINGXFERS*>(data));
        break;
    default:
        break;
    }
    return TWRC_FAILURE;
}

} // namespace

// Copies at most the field size less one byte and fills the rest with zeros. Should the cut fall
// inside a two-byte UTF-8 character, text[n] is its second byte, so n steps back and the character
// is left out whole.
void CopyTwainString(TW_STR32& out, const std::string& text) {
    size_t n = std::min<size_t>(text.size(), sizeof(TW_STR32) - 1);
    // Back off continuation bytes so that no character is cut in two.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, sizeof(TW_STR32) - n);
}

// Returns the manager's address as a handle, or null if the library or one of its functions is
// missing. Later calls return the same handle without loading again.
void* LoadTwainManager() {
    Manager& m = M();
    std::lock_guard<std::mutex> s(m.saneLock);
    if (m.sane.lib) return &m;
    void* lib = dlopen(m.libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    SaneApi api;
    if (!api.Bind(lib)) {
        dlclose(lib);
        return nullptr;
    }
    // Stored only when complete, so a failed load leaves lib null and can be repeated, for example
    // under another library name.
    m.sane = api;
    return &m;
}

// Gives the entry point only for the handle from LoadTwainManager; another pointer, null included,
// yields null.
DSMENTRYPROC GetTwainManagerEntry(void* manager) {
    return manager == &M() ? &Entry : nullptr;
}

void FreeTwainManager(void*) {
    // The library stays with the process: SANE is left only when it ends.
}

// Has an effect only until the library has been loaded.
void SetTwainManagerLibraryName(const char* soname) {
    std::lock_guard<std::mutex> s(M().saneLock);
    M().libraryName = soname ? soname : "";
}

// Replaces the hook under the lock because the worker may be copying it; a call already under way
// goes on with its own copy. An empty hook means messages are dropped.
void SetTwainPostHook(TwainPostHook hook) {
    std::lock_guard<std::mutex> l(M().lock);
    M().post = std::move(hook);
}

// Without a chooser, UserSelect reports a cancel.
void SetTwainChooserHook(TwainChooserHook hook) {
    std::lock_guard<std::mutex> l(M().lock);
    M().chooser = std::move(hook);
}

// Without this hook Enable scans directly, even if the client asked for a dialog.
void SetTwainSourceUIHook(TwainSourceUIHook hook) {
    std::lock_guard<std::mutex> l(M().lock);
    M().sourceUI = std::move(hook);
}

// Can be called on the worker thread, so the hook must cope with that.
void SetTwainSourceErrorHook(TwainSourceErrorHook hook) {
    std::lock_guard<std::mutex> l(M().lock);
    M().sourceError = std::move(hook);
}
