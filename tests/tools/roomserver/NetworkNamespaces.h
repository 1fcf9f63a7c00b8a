#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace RoomServer::Testing {

// Network namespaces made for one test and removed after it, standing for the machines of a LAN,
// with the calling thread moved between them. A socket stays in the namespace it was made in, so
// a service made in one and clients made in another speak as two machines do, stepped by one
// thread. Making them needs root and `ip netns`; where they cannot be made, `made` is false.
class NetworkNamespaces {
public:
    // Namespaces of these names (kept apart from other runs by this process's id), each with its
    // loopback device up.
    explicit NetworkNamespaces(const std::vector<std::string>& names)
        : home_(::open("/proc/thread-self/ns/net", O_RDONLY))
    {
        made_ = home_ >= 0;
        for (const std::string& name : names) {
            const std::string full = "kw" + std::to_string(::getpid()) + name;
            if (!made_ || std::system(("ip netns add " + full + " 2>/dev/null").c_str()) != 0) {
                made_ = false;
                return;
            }
            spaces_[name] = {full, ::open(("/var/run/netns/" + full).c_str(), O_RDONLY)};
            made_ = spaces_[name].handle >= 0 && ip(name, "link set lo up");
        }
    }
    ~NetworkNamespaces()
    {
        leave();
        for (const auto& [name, space] : spaces_) {
            if (space.handle >= 0) {
                ::close(space.handle);
            }
            std::system(("ip netns delete " + space.full + " 2>/dev/null").c_str());
        }
        if (home_ >= 0) {
            ::close(home_);
        }
    }
    NetworkNamespaces(const NetworkNamespaces&) = delete;
    NetworkNamespaces& operator=(const NetworkNamespaces&) = delete;

    bool made() const { return made_; }
    // Runs `ip -n NAME ARGUMENTS` in the namespace; whether it worked.
    bool ip(const std::string& name, const std::string& arguments) const
    {
        return std::system(("ip -n " + spaces_.at(name).full + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }
    // A virtual Ethernet pair, one end named `device` in each namespace, both up, each end holding
    // its address ("10.77.0.1/24").
    bool join(const std::string& one, const std::string& oneAddress, const std::string& other,
              const std::string& otherAddress, const std::string& device) const
    {
        return std::system(("ip link add " + device + " netns " + spaces_.at(one).full + " type veth peer name " +
                            device + " netns " + spaces_.at(other).full + " >/dev/null 2>&1")
                               .c_str()) == 0 &&
               ip(one, "addr add " + oneAddress + " dev " + device) && ip(one, "link set " + device + " up") &&
               ip(other, "addr add " + otherAddress + " dev " + device) && ip(other, "link set " + device + " up");
    }
    // Moves the calling thread into the namespace: the sockets it makes from now on are that
    // machine's.
    bool enter(const std::string& name) const { return ::setns(spaces_.at(name).handle, CLONE_NEWNET) == 0; }
    // Back to the namespace the thread came from.
    void leave() const
    {
        if (home_ >= 0) {
            ::setns(home_, CLONE_NEWNET);
        }
    }

private:
    struct Space {
        std::string full;
        int handle = -1;
    };

    int home_ = -1;
    bool made_ = false;
    std::map<std::string, Space> spaces_;
};

}  // namespace RoomServer::Testing
