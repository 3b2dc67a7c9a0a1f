/*
 * Keeps the scene tree and the transforms of its objects. Each parent owns its children, and the
 * world owns the roots, so moving an object means moving its unique_ptr between lists. Only local
 * transforms are stored; world values are worked out on demand by walking up the parents, with the
 * local matrix and rotation cached per object. Changes to structure or activity are reported to
 * the world.
 */
#include "engine/game_object.hpp"

#include <algorithm>
#include <cstring>

#include "engine/services/debug_log.hpp"
#include "engine/world.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t id) : world_(&world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::attach_component(std::unique_ptr<Component> component) {
    // The raw pointer outlives the move below; the owner is set first, so world() works by the
    // time the component is registered.
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    world_->note_hierarchy_change();
    world_->register_component(raw);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    world_->note_hierarchy_change();
    // The flag is still stored, but activation stops here; switching off goes on to the world as
    // usual.
    if (destroy_requested_ && active) return;  // going away: no new life
    world_->refresh_activation(*this);
}

bool GameObject::destroy_pending() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->destroy_requested_) return true;
    return false;
}

// Looks at direct children only; with duplicate names the first in sibling order wins.
GameObject* GameObject::find_child(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

size_t GameObject::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

bool GameObject::is_descendant_of(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::set_parent(GameObject* new_parent, KeepWorld keep) {
    if (new_parent == parent_) return;
    // Refusing this keeps the tree free of cycles, which the parent walks rely on to end.
    if (new_parent && (new_parent == this || new_parent->is_descendant_of(this))) {
        world_->log().write("cannot move " + path() + " under its own descendant " + new_parent->path());
        return;
    }
    // Taken before relinking, because these walk parent_ and would otherwise answer for the new
    // place.
    const Mat4 world_before = world_matrix();
    const Quat rotation_before = world_rotation();
    const Vec3 scale_before = world_scale();

    auto& from = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is moved out first, so erase drops an empty pointer and not this object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    parent_ = new_parent;
    auto& to = new_parent ? new_parent->children_ : world_->roots_;
    to.push_back(std::move(owned));
    world_->note_hierarchy_change();

    if (keep == KeepWorld::Yes) {
        set_world_position(world_before.translation_part());
        set_world_rotation(rotation_before);
        const Vec3 parent_scale = parent_ ? parent_->world_scale() : Vec3::one();
        // World scale 6 under a parent of scale 2 gives local 3. Where the parent's scale is 0,
        // the world value is kept to avoid dividing by zero.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.scale = {div(scale_before.x, parent_scale.x), div(scale_before.y, parent_scale.y),
                            div(scale_before.z, parent_scale.z)};
    }
    // Needed even though active_self_ is unchanged: the new ancestors may differ in being active.
    world_->refresh_activation(*this);
}

// Stricter than comparing floats: 0 and -0 differ, while a NaN with the same bits matches.
bool Transform::same_bits(const Transform& other) const {
    static_assert(sizeof(Transform) == 9 * sizeof(float), "a transform is nine floats, no padding");
    return std::memcmp(this, &other, sizeof(Transform)) == 0;
}

// The transform can be written without any notice to the cache, so validity is checked by
// comparing with the copy the cache was built from.
void GameObject::settle_local() const {
    if (local_.valid && local_.of.same_bits(transform_)) return;
    local_.of = transform_;
    local_.rotation = transform_.rotation();
    local_.matrix = Mat4::trs(transform_.position, local_.rotation, transform_.scale);
    local_.valid = true;
}

const Mat4& GameObject::local_matrix() const {
    settle_local();
    return local_.matrix;
}

Quat GameObject::local_rotation() const {
    settle_local();
    return local_.rotation;
}

Mat4 GameObject::world_matrix() const {
    Mat4 m = local_matrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

// Starts at the parent, since an object's own rotation and scale don't move its origin.
Vec3 GameObject::world_position() const {
    return parent_ ? parent_->world_matrix().transform_point(transform_.position) : transform_.position;
}

void GameObject::set_world_position(Vec3 p) {
    transform_.position = parent_ ? parent_->world_matrix().inverse().transform_point(p) : p;
}

Quat GameObject::world_rotation() const {
    Quat q = local_rotation();
    for (const GameObject* p = parent_; p; p = p->parent_) q = p->local_rotation() * q;
    return q;
}

void GameObject::set_world_rotation(Quat q) {
    // For a unit quaternion the conjugate is the inverse, so this takes the parent's turn off:
    // world 90 degrees under a parent at 30 about the same axis leaves 60.
    Quat local = parent_ ? parent_->world_rotation().conjugate() * q : q;
    transform_.euler = local.to_euler();
}

// Multiplies per axis up the chain; rotations between levels play no part.
Vec3 GameObject::world_scale() const {
    Vec3 s = transform_.scale;
    for (const GameObject* p = parent_; p; p = p->parent_) s = engine::scale(s, p->transform_.scale);
    return s;
}

void GameObject::look_at(Vec3 target, Vec3 up) {
    Vec3 dir = target - world_position();
    // A target this close gives no usable direction, so the rotation stays as it is.
    if (dir.length() < 1e-6f) return;
    set_world_rotation(Quat::look_rotation(dir, up));
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

}  // namespace engine
