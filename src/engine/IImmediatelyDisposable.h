#pragma once

#include <memory>

namespace eng {

// Scenes, layers, 2D objects and components: disposal is queued and takes effect at the frame's
// commit. Every such object lives in a shared pointer, through which it can queue records naming
// itself.
class IImmediatelyDisposable : public std::enable_shared_from_this<IImmediatelyDisposable> {
public:
    virtual ~IImmediatelyDisposable() = default;

    // Queues the disposal (DisposeImmediately at the next commit).
    virtual void Dispose();
    virtual void DisposeImmediately() = 0;

protected:
    template <typename T>
    std::shared_ptr<T> SharedAs()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <typename T>
    std::weak_ptr<T> WeakAs()
    {
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
};

}  // namespace eng
