#pragma once

#include <memory>
#include <string>

namespace engine {

// Shared data that components point at but do not own alone: materials, meshes, templates.
// Copies of a component share the same asset, as copies of a template share its mesh.
class Asset {
public:
    virtual ~Asset() = default;
    // How a trace or an error message names this asset.
    virtual std::string describe() const = 0;
};

// Type-erased access to an AssetRef<T>, used by field visitors.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    virtual const char* kind() const = 0;
    virtual std::shared_ptr<Asset> getAsset() const = 0;
    // False when the asset is not of this slot's kind.
    virtual bool setAsset(std::shared_ptr<Asset> a) = 0;
};

// T must derive from Asset and name its kind in `static constexpr const char* kAssetKind`.
template <class T>
class AssetRef final : public AssetSlot {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
    AssetRef(const AssetRef& o) : ptr_(o.ptr_) {}
    AssetRef& operator=(const AssetRef& o) { ptr_ = o.ptr_; return *this; }

    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return ptr_; }

    const char* kind() const override { return T::kAssetKind; }
    std::shared_ptr<Asset> getAsset() const override { return ptr_; }
    bool setAsset(std::shared_ptr<Asset> a) override {
        if (!a) { ptr_.reset(); return true; }
        auto typed = std::dynamic_pointer_cast<T>(a);
        if (!typed) return false;
        ptr_ = std::move(typed);
        return true;
    }

private:
    std::shared_ptr<T> ptr_;
};

} // namespace engine
