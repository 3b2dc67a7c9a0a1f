#pragma once
// Scene objects: a name, an own active flag, ordered children, a transform and
// components. The world owns every object; game code holds Refs or plain
// pointers that it does not keep across frames.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

namespace engine {

// Local transform relative to the parent; world values are derived on demand.
struct Transform {
    Vec3 position{};
    Vec3 euler{};  // degrees, applied about z, then x, then y
    Vec3 scale = Vec3::one();

    Quat rotation() const { return Quat::from_euler(euler); }
    Mat4 matrix() const { return Mat4::trs(position, rotation(), scale); }
    // Bit for bit: the same only when every float has the same bits.
    bool same_bits(const Transform& other) const;
};

enum class KeepWorld { No, Yes };

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    const LifeToken& life_token() const { return life_; }
    uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    // True once destroy() has been asked for it or an ancestor (it still exists until the end of the frame).
    bool destroy_pending() const;

    GameObject* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // Direct child with exactly this name, or nullptr.
    GameObject* find_child(std::string_view name) const;
    size_t sibling_index() const;
    bool is_descendant_of(const GameObject* ancestor) const;
    // Moves this object under `new_parent` (nullptr: a root), as the last child.
    // KeepWorld::Yes keeps its world position, rotation and scale.
    void set_parent(GameObject* new_parent, KeepWorld keep);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // transform().matrix() and transform().rotation(), kept from the last time they
    // were asked for while the transform stays the same, bit for bit.
    const Mat4& local_matrix() const;
    Quat local_rotation() const;
    Mat4 world_matrix() const;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Quat world_rotation() const;
    void set_world_rotation(Quat q);
    Vec3 world_scale() const;  // lossy with rotated, non-uniform parents
    Vec3 forward() const { return world_rotation().rotate(Vec3::forward()); }
    // Turns the object so that its forward axis points at `target`, with `up` as up.
    void look_at(Vec3 target, Vec3 up = Vec3::up());

    template <class T, class... Args>
    T* add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "add<T>() needs a Component subclass");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_copy_constructible_v<T>) {
            owned->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        attach_component(std::move(owned));
        return raw;
    }
    // First component of type T (or derived), or nullptr.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this object or any descendant, depth first; inactive ones too if asked.
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->get_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Path from the root, names joined by "/".
    std::string path() const;

private:
    friend class World;
    GameObject(World& world, std::string name, uint64_t id);
    // A final type is found by its type alone, which costs a fraction of a dynamic_cast
    // walking the class tree (the hierarchy walks of the canvas ask for these often).
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    void attach_component(std::unique_ptr<Component> component);
    void settle_local() const;

    World* world_;
    LifeToken life_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // settled by the world when attached
    bool destroy_requested_ = false;
    bool keep_across_loads_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    // What local_matrix() and local_rotation() were worked out from: most objects
    // stand still, and each costs three sines and cosines. An object is only
    // ever read by the thread that runs its world.
    struct LocalPose {
        bool valid = false;
        Transform of;
        Quat rotation;
        Mat4 matrix;
    };
    mutable LocalPose local_;
};

// Null-safe walks down by child position, for the fixed layouts content
// relies on: child_at(panel, {1, 0, 0}) is panel/#1/#0/#0, or nullptr when
// any step is missing.
inline GameObject* child_at(GameObject* object, size_t index) {
    return object ? object->child(index) : nullptr;
}
inline GameObject* child_at(GameObject* object, std::initializer_list<size_t> path) {
    for (size_t index : path) object = child_at(object, index);
    return object;
}

}  // namespace engine
