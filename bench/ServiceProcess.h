#pragma once

// The local room service in a child process of its own, as tools/roomserver runs it, so that its
// CPU time, its memory and its descriptors are its own, and what a benchmark reads of another
// process: its CPU time, how long it waited for a core and its resident memory.
//
// The child is given one core as a deployed server would have it: it starts a session of its own,
// since the kernel shares CPU time between sessions (autogroups) and the benchmark's session would
// otherwise split one share between the service and the benchmark's threads; and it is held to one
// core which the benchmark's threads may keep off (KeepToCores), so "one core" is a core.
#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ServiceAddress.h"
#include "cloud/common/MemoryManagement.h"
#include "roomserver/RoomService.h"

namespace bench {

// The core the service is held to: the last one this process may run on.
inline int ServiceCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int core = CPU_SETSIZE - 1; core >= 0; --core) {
        if (CPU_ISSET(core, &allowed)) return core;
    }
    return 0;
}

// Holds the calling thread to the cores this process may run on, without or with only the
// service's core.
inline void KeepToCores(bool serviceCore)
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    const int service = ServiceCore();
    if (serviceCore) {
        CPU_ZERO(&cores);
        CPU_SET(service, &cores);
    } else if (CPU_COUNT(&cores) > 1) {
        CPU_CLR(service, &cores);
    }
    sched_setaffinity(0, sizeof cores, &cores);
}

// Keeps the calling thread, and the threads it starts, off the service's core while it lasts.
class OffServiceCore {
public:
    OffServiceCore()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        KeepToCores(false);
    }
    ~OffServiceCore() { sched_setaffinity(0, sizeof saved_, &saved_); }
    OffServiceCore(const OffServiceCore&) = delete;
    OffServiceCore& operator=(const OffServiceCore&) = delete;

private:
    cpu_set_t saved_{};
};

// User and system time of another process, from its stat line.
inline double ProcessCpuSeconds(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which ends with the last ')': utime and stime are
    // the 14th and 15th of the line.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// How long the threads of another process waited, ready to run, for a core to run on: the
// second figure of each thread's schedstat line, in nanoseconds.
inline double ProcessWaitSeconds(pid_t process)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    double waited = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        uint64_t ran = 0;
        uint64_t waiting = 0;
        if (stat >> ran >> waiting) waited += static_cast<double>(waiting) * 1e-9;
    }
    return waited;
}

// The resident memory of another process, in megabytes.
inline double ProcessMegabytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// The service in a child process, started on its own thread; it stops when this ends.
class ServiceProcess {
public:
    using Role = RoomServer::RoomService::Role;
    using Transport = RoomServer::ClientLink::Transport;

    ServiceProcess()
    {
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) return;
        process_ = ::fork();
        if (process_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            Serve(toParent[1], toChild[0]);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        stop_ = toChild[1];
        char addresses[512] = {};
        const ssize_t length = ::read(toParent[0], addresses, sizeof addresses - 1);
        ::close(toParent[0]);
        std::istringstream read(std::string(addresses, static_cast<size_t>(std::max<ssize_t>(length, 0))));
        for (std::string& address : addresses_) read >> address;
    }
    ~ServiceProcess()
    {
        if (process_ <= 0) return;
        ::close(stop_);
        ::waitpid(process_, nullptr, 0);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    pid_t id() const { return process_; }
    const std::string& address(Role role, Transport transport) const { return addresses_[indexOf(role, transport)]; }
    const std::string& gameUdp() const { return address(Role::Game, Transport::Udp); }
    const std::string& nameTcp() const { return address(Role::Name, Transport::Tcp); }

private:
    static size_t indexOf(Role role, Transport transport)
    {
        return 2 * static_cast<size_t>(role) + (transport == Transport::Udp ? 0 : 1);
    }

    // The child: tells its addresses, runs until the parent closes its pipe or goes.
    [[noreturn]] static void Serve(int toParent, int fromParent)
    {
        ::setsid();
        // The fork inherits what earlier repetitions' clients freed in this process, in the pooled
        // allocator and the heap: given back, the resident memory measured is the service's own.
        Cloud::Common::MemoryManagement::trim();
        ::malloc_trim(0);
        KeepToCores(true);
        {
            RoomServer::RoomService::raiseDescriptorLimit();
            RoomServer::RoomService service(Cloud::Platform::TickClock::system(),
                                            RoomServer::Listening{ServiceAddress()});
            std::string addresses;
            for (const Role role : {Role::Name, Role::Master, Role::Game}) {
                for (const Transport transport : {Transport::Udp, Transport::Tcp}) {
                    addresses += service.address(role, transport) + " ";
                }
            }
            service.start();
            if (::write(toParent, addresses.data(), addresses.size()) == static_cast<ssize_t>(addresses.size())) {
                char byte = 0;
                while (::read(fromParent, &byte, 1) > 0) {
                }
            }
            service.stop();
            // The service's summary, as tools/roomserver prints it, beside the benchmark's figures.
            std::fprintf(stderr, "roomserver: %s\n", service.ends().summary().c_str());
        }
        ::_exit(0);
    }

    pid_t process_ = -1;
    int stop_ = -1;
    std::array<std::string, 6> addresses_;
};

}  // namespace bench
