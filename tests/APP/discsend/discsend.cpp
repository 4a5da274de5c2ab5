// Stands in for the disc-title keeper: writes its 544-byte record into the
// shared block "ZantorToLumora7_SHARE" (behind the block's 20-byte header)
// and sends "ZantorToLumora8_MESSAGE" to the running Lumora through the
// socket of that name in the runtime folder.
//
// usage: discsend KIND SUB0 SUB1 ORIENTATION DURATIONS NUMBERS TITLES PERTRACK
//                 [--tracks FILE] [--picture FILE] [--consumed N]
//        discsend --raw FILE      (the file's bytes, any size, as the block's data)
//        discsend --raw-dir DIR MS (each file of the folder in name order, MS ms apart)
//        discsend --remove        (removes the block)
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kBlock = "/ZantorToLumora7_SHARE";
constexpr const char* kMessage = "ZantorToLumora8_MESSAGE";

void Put16(std::vector<unsigned char>& r, size_t at, long v) {
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(v));
    r[at] = static_cast<unsigned char>(x & 0xFF);
    r[at + 1] = static_cast<unsigned char>(x >> 8);
}

// The block is made whole under another name and then renamed over the old
// one (POSIX shared memory lives in /dev/shm here), so a reader never meets
// a record half written: the zeros of a block just grown would read as a
// valid request.
bool WriteBlock(const std::vector<unsigned char>& data) {
    const std::string temp = std::string(kBlock) + ".new";
    ::shm_unlink(temp.c_str());
    const int fd = ::shm_open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) return false;
    const size_t total = 20 + data.size();
    if (::ftruncate(fd, static_cast<off_t>(total)) != 0) {
        ::close(fd);
        return false;
    }
    void* view = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED) return false;
    auto* bytes = static_cast<unsigned char*>(view);
    std::memset(bytes, 0, 20);
    const auto size = static_cast<uint32_t>(data.size());
    std::memcpy(bytes + 8, &size, 4);
    if (!data.empty()) std::memcpy(bytes + 20, data.data(), data.size());
    ::munmap(view, total);
    return ::rename(("/dev/shm" + temp).c_str(), (std::string("/dev/shm") + kBlock).c_str()) == 0;
}

bool SendMessage() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = std::string(dir) + "/" + kMessage;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    const unsigned char packet[16] = {};
    ok = ok && ::write(s, packet, sizeof packet) == static_cast<ssize_t>(sizeof packet);
    ::close(s);
    return ok;
}

void CopyPath(std::vector<unsigned char>& r, size_t at, const std::string& path) {
    std::memcpy(r.data() + at, path.data(), std::min<size_t>(path.size(), 260));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--remove") return ::shm_unlink(kBlock) == 0 ? 0 : 1;
    std::vector<unsigned char> record;
    if (args.size() == 3 && args[0] == "--raw-dir") {
        std::vector<std::string> files;
        if (DIR* dir = ::opendir(args[1].c_str())) {
            while (const dirent* e = ::readdir(dir))
                if (e->d_name[0] != '.') files.push_back(args[1] + "/" + e->d_name);
            ::closedir(dir);
        }
        std::sort(files.begin(), files.end());
        const useconds_t pause = static_cast<useconds_t>(std::atoi(args[2].c_str())) * 1000;
        int failed = 0;
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!WriteBlock(record) || !SendMessage()) ++failed;
            ::usleep(pause);
        }
        std::printf("%zu sent, %d failed\n", files.size(), failed);
        return failed ? 1 : 0;
    }
    if (args.size() == 2 && args[0] == "--raw") {
        std::ifstream in(args[1], std::ios::binary);
        record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        if (args.size() < 8) {
            std::fprintf(stderr,
                         "usage: discsend KIND SUB0 SUB1 ORIENTATION DURATIONS NUMBERS "
                         "TITLES PERTRACK [--tracks FILE] [--picture FILE] [--consumed N]\n");
            return 2;
        }
        record.assign(544, 0);
        Put16(record, 0, std::atol(args[0].c_str()));
        Put16(record, 2, std::atol(args[1].c_str()));
        Put16(record, 4, std::atol(args[2].c_str()));
        Put16(record, 6, std::atol(args[3].c_str()));
        record[8] = static_cast<unsigned char>(std::atoi(args[4].c_str()));
        record[9] = static_cast<unsigned char>(std::atoi(args[5].c_str()));
        record[10] = static_cast<unsigned char>(std::atoi(args[6].c_str()));
        Put16(record, 12, std::atol(args[7].c_str()));
        for (size_t i = 8; i + 1 < args.size(); i += 2) {
            if (args[i] == "--tracks")
                CopyPath(record, 14, args[i + 1]);
            else if (args[i] == "--picture")
                CopyPath(record, 274, args[i + 1]);
            else if (args[i] == "--consumed")
                record[540] = static_cast<unsigned char>(std::atoi(args[i + 1].c_str()));
        }
    }
    if (!WriteBlock(record)) {
        std::perror("discsend: block");
        return 1;
    }
    if (!SendMessage()) {
        std::perror("discsend: message");
        return 1;
    }
    return 0;
}
