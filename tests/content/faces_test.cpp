// The persons' painted faces and the dressing of a built person with them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/characters/faces.hpp"
#include "content/game_scene/game_scene.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/material.hpp"
#include "engine/assets/mesh_renderer.hpp"
#include "engine/assets/texture.hpp"
#include "engine/game_object.hpp"
#include "engine/world.hpp"
#include "game/characters/people_own_behavior.hpp"
#include "game/characters/sprite_manager.hpp"
#include "game/core/zev_game_manager.hpp"

namespace {

using engine::GameObject;
using engine::Texture;

// Share of pixels that differ between two pictures of the same size.
double difference(const Texture& a, const Texture& b) {
    // Pictures of unequal size count as wholly different. Returning here also keeps the loop below
    // from reading b outside its bounds.
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differ;
    // The cast comes before the division so that the share keeps its fraction: 32 differing pixels
    // of 3200 give 0.01 and not 0. Two empty pictures give 0 / 0, a NaN, which none of the
    // comparisons in these tests accepts.
    return static_cast<double>(differ) / (a.width() * a.height());
}

// The picker gets the position as well as the colour, so a caller can mask out an area, as the
// bruise test does, or judge by colour alone, as the mouth test does.
int count_pixels(const Texture& t, const std::function<bool(int, int, engine::Rgba8)>& pick) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (pick(x, y, t.pixel(x, y))) ++n;
    return n;
}

// Paints the pictures of persons 1 to 3 into an asset store of its own. Each test builds its own
// copy, so no test sees pictures left by another, and two copies can be compared with each other.
struct Painted {
    engine::Assets assets;
    Painted() {
        for (int person = 1; person <= 3; ++person) content::ensure_face_textures(assets, person);
    }
    const Texture& face(int person, int code, int part) const {
        return need(content::face_texture_name(person, code, part));
    }
    const Texture& skin(int person, int level) const {
        return need(content::skin_texture_name(person, level));
    }
    const Texture& frame(int person, int f) const { return need(content::mouth_frame_name(person, f)); }
    // Looks a picture up by name and hands out a plain reference. That reference outlives the
    // local handle, so it relies on the asset store keeping the picture and must not be used after
    // this object is gone.
    const Texture& need(const std::string& name) const {
        auto t = assets.texture(name);
        if (!t) {
            // ADD_FAILURE records the failure but does not leave the function, so something must
            // still be returned. The empty picture is static so that the reference stays valid,
            // and its zero size lets pixel loops run over nothing.
            ADD_FAILURE() << "missing " << name;
            static const Texture none("none", 0, 0);
            return none;
        }
        return *t;
    }
};

TEST(Faces, EveryPictureOfEveryPersonIsPaintedAtItsSize) {
    Painted p;
    // The expected size for each part index: the brow band at 0, the two eyes at 1 and 2, the
    // mouth at 3. The rows must keep the order of the face materials, because the loop below reads
    // this table with the same index.
    const int parts[][2] = {{content::kBandWidth, content::kBandHeight},
                            {content::kEyeWidth, content::kEyeHeight},
                            {content::kEyeWidth, content::kEyeHeight},
                            {content::kMouthWidth, content::kMouthHeight}};
    for (int person = 1; person <= 3; ++person) {
        SCOPED_TRACE("person " + std::to_string(person));
        for (int code = 0; code < 13; ++code)
            for (int j = 0; j < content::kFaceMaterialCount; ++j) {
                const Texture& t = p.face(person, code, j);
                EXPECT_EQ(t.width(), parts[j][0]) << t.name();
                EXPECT_EQ(t.height(), parts[j][1]) << t.name();
            }
        for (int level = 0; level < content::kBruiseLevels; ++level)
            EXPECT_EQ(p.skin(person, level).width(), content::kSkinSize);
        for (int f = 0; f < content::kMouthFrames; ++f)
            EXPECT_EQ(p.frame(person, f).width(), content::kMouthWidth);
    }
    // The exact spelling is pinned here because other tests, and lookups by name, build the same
    // strings by hand. Code 12 is written as the name of its expression, while the part stays a
    // number.
    EXPECT_EQ(content::face_texture_name(2, 12, 3), "face_p2_Thank_you_3");
    EXPECT_EQ(content::skin_texture_name(1, 4), "skin_p1_bruise_4");
    EXPECT_EQ(content::mouth_frame_name(3, 0), "mouth_p3_0");
}

// Each expression must read as its own: brows, both eyes and the mouth all change.
TEST(Faces, EveryTwoExpressionsDifferInBrowsEyesAndMouth) {
    // Thirteen expressions make 78 pairs, each compared in all four parts for all three persons.
    // More than one pixel in a hundred must differ in every part, so two expressions that share,
    // say, the same mouth fail even if their brows differ.
    Painted p;
    const char* parts[] = {"brows", "left eye", "right eye", "mouth"};
    for (int person = 1; person <= 3; ++person)
        for (int a = 0; a < 13; ++a)
            for (int b = a + 1; b < 13; ++b)
                for (int j = 0; j < content::kFaceMaterialCount; ++j)
                    EXPECT_GT(difference(p.face(person, a, j), p.face(person, b, j)), 0.01)
                        << "person " << person << ": " << content::expression_names()[static_cast<size_t>(a)]
                        << " and " << content::expression_names()[static_cast<size_t>(b)] << ", " << parts[j];
}

// Where the band and the mouth leave the skin plate uncovered.
bool uncovered(int x, int y) {
    // Both ranges leave out their upper end: the band covers rows 10 to 36 over the full width,
    // the mouth columns 19 to 45 in rows 44 to 51. Pixel (30, 45) is therefore hidden by the
    // mouth, while (10, 45) beside it still shows skin.
    const bool band = y >= 10 && y < 37;
    const bool mouth = x >= 19 && x < 46 && y >= 44 && y < 52;
    return !band && !mouth;
}

TEST(Faces, BruisesSpreadLevelByLevelWhereTheyShow) {
    Painted p;
    for (int person = 1; person <= 3; ++person) {
        SCOPED_TRACE("person " + std::to_string(person));
        // Level 0 is the unbruised skin, and every higher level is compared with it and not with
        // the level before.
        const Texture& clean = p.skin(person, 0);
        int previous = 0;
        for (int level = 1; level < content::kBruiseLevels; ++level) {
            const Texture& bruised = p.skin(person, level);
            const int changed = count_pixels(bruised, [&](int x, int y, engine::Rgba8 c) {
                return uncovered(x, y) && c != clean.pixel(x, y);
            });
            // Each level must show more than 20 further changed pixels than the last. Level 1
            // needs at least 21, level 2 at least 42, and so on up to at least 84 at level 4.
            // Changes under the band or the mouth do not count.
            EXPECT_GT(changed, previous + 20) << "level " << level;
            previous = changed;
        }
        // Bruises darken the skin, never lighten it.
        const Texture& worst = p.skin(person, 4);
        // Looks at the whole plate, covered parts included. Brightness is the sum of the three
        // channels, and a pixel may gain up to 3 in that sum, one step per channel, before it
        // counts as lightened.
        EXPECT_EQ(count_pixels(worst,
                               [&](int x, int y, engine::Rgba8 c) {
                                   engine::Rgba8 o = clean.pixel(x, y);
                                   return c.r + c.g + c.b > o.r + o.g + o.b + 3;
                               }),
                  0);
    }
}

TEST(Faces, TheTalkingMouthOpensAndCloses) {
    Painted p;
    auto inside = [](const Texture& t) {
        // A pixel counts as the inside of the mouth when it is fully opaque with little red and
        // very little green. Blue is not looked at. Counting such pixels measures how far the
        // mouth is open.
        return count_pixels(t, [](int, int, engine::Rgba8 c) { return c.a == 255 && c.r < 110 && c.g < 40; });
    };
    for (int person = 1; person <= 3; ++person) {
        SCOPED_TRACE("person " + std::to_string(person));
        const int closed = inside(p.frame(person, 0));
        const int half = inside(p.frame(person, 1));
        const int open = inside(p.frame(person, 2));
        EXPECT_LT(closed, half);
        EXPECT_LT(half, open);
        // Frame 3 must equal frame 1 pixel for pixel, so that playing 0, 1, 2, 3 and starting over
        // opens and closes the mouth without a jump.
        EXPECT_EQ(difference(p.frame(person, 1), p.frame(person, 3)), 0.0);
        EXPECT_GT(difference(p.frame(person, 0), p.frame(person, 1)), 0.02);
    }
}

TEST(Faces, EachPersonHasTheirOwnLook) {
    Painted p;
    for (int a = 1; a <= 3; ++a)
        for (int b = a + 1; b <= 3; ++b) {
            // Skins must differ in more than half of their pixels, but brows and left eyes in just
            // over 2 percent, since much of those small pictures may be alike. The expression is
            // the same on both sides, so what differs comes from the person.
            EXPECT_GT(difference(p.skin(a, 0), p.skin(b, 0)), 0.5) << a << " " << b;
            EXPECT_GT(difference(p.face(a, 0, 0), p.face(b, 0, 0)), 0.02) << a << " " << b;
            EXPECT_GT(difference(p.face(a, 0, 1), p.face(b, 0, 1)), 0.02) << a << " " << b;
        }
}

TEST(Faces, PaintingIsTheSameEveryTimeAndDoneOnce) {
    Painted first, second;
    const auto names = first.assets.texture_names();
    // Per person there are 13 * 4 = 52 face parts, 5 skins and 4 mouth frames, 61 in all, which
    // makes 183 for three persons. A new kind of picture must be added to this sum.
    EXPECT_EQ(names.size(), 3u * (13 * 4 + 5 + 4));
    EXPECT_EQ(names, second.assets.texture_names());
    for (const std::string& name : names)
        EXPECT_EQ(first.assets.texture(name)->pixels(), second.assets.texture(name)->pixels()) << name;
    // Holding this handle keeps the first picture alive, so a repainted one could not be mistaken
    // for it in the comparison below. Pixels would not do as a check, since a second painting
    // gives the same ones.
    auto before = first.assets.texture("face_p1_Angry_0");
    content::ensure_face_textures(first.assets, 1);
    EXPECT_EQ(first.assets.texture("face_p1_Angry_0"), before);
}

// --- dressing ----------------------------------------------------------------------

engine::MeshRenderer* renderer(GameObject* o) {
    return o ? o->get<engine::MeshRenderer>() : nullptr;
}
// Gives the name of the picture an object is drawn with, or an empty string when the object, its
// renderer, its material or its texture is missing. A broken link in that chain then shows up as a
// failed comparison and not as a crash.
std::string shown_on(GameObject* o) {
    auto* r = renderer(o);
    auto* m = r ? r->material() : nullptr;
    auto t = m ? m->main_texture() : nullptr;
    return t ? t->name() : "";
}

// A person laid out like the line-up's: Suspect_n / Body / Variants, Head (Face, eyes with
// White and Pupil, brows, mouth), each part a box with a plain material.
struct DressScene {
    // The world owns every object of the scene. The pointers below only refer into it, so they
    // must not be kept after this struct is gone.
    engine::World world;
    GameObject* person = nullptr;
    GameObject* head = nullptr;
    PeopleOwnBehavior* face = nullptr;

    GameObject* part(const std::string& name, GameObject* parent, engine::Vec3 at, engine::Vec3 size) {
        GameObject* o = world.create(name, parent);
        o->transform().position = at;
        o->transform().scale = size;
        o->add<engine::MeshRenderer>(engine::Mesh::make("box"), engine::Material::make("plain"));
        return o;
    }

    explicit DressScene(int number = 2) {
        // Lives until the constructor ends, so building the whole tree and dressing it both fall
        // within one batch.
        engine::World::BuildBatch batch(world);
        person = world.create("Suspect_" + std::to_string(number));
        GameObject* body = world.create("Body", person);
        world.create("Look_0", world.create("Variants", body));
        head = world.create("Head", body);
        head->transform().euler = {0, -90, 0};
        // The plate is centred at depth 12.2 and is 0.5 thick, so its front lies at 12.45. Brows
        // and mouth are centred at 12.6 and end at 12.85. The band test relies on these numbers.
        part("Face", head, {0, 0, 12.2f}, {22, 26, 0.5f});
        for (const char* side : {"leftEye", "rightEye"}) {
            GameObject* eye = world.create(side, head);
            part("White", eye, {}, {6, 4, 0.5f});
            part("Pupil", eye, {1, 0, 0.3f}, {2.2f, 2.2f, 0.5f});
        }
        part("leftEyebrow", head, {-5.5f, 7.5f, 12.6f}, {7, 1.5f, 0.5f});
        part("rightEyebrow", head, {5.5f, 7.5f, 12.6f}, {7, 1.5f, 0.5f});
        part("mouth", head, {0, -6.5f, 12.6f}, {9, 3, 0.5f});
        face = person->add<PeopleOwnBehavior>();
        // Dressing comes last because it works on parts that must already exist.
        content::dress_person(world, *face, number);
    }
    // Walks down from the head one name at a time: "leftEye/White" looks for leftEye among the
    // head's children and then for White below it. If a step finds nothing the walk stops and the
    // result is null.
    GameObject* at(const std::string& path) const {
        GameObject* o = head;
        size_t start = 0;
        while (o && start <= path.size()) {
            const size_t slash = path.find('/', start);
            o = o->find_child(
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return o;
    }
};

TEST(DressPerson, ExpressionsAndBruisesShowOnTheHeadsParts) {
    DressScene s;
    s.world.step();
    struct Case {
        int code;
        const char* set;
    };
    // Codes 0, 5 and 12 sample the valid range, while 13 lies one past the end and must fall back
    // to the idle set.
    for (Case c : {Case{0, "Idle"}, Case{5, "PunchEffect"}, Case{12, "Thank_you"}, Case{13, "Idle"}}) {
        SCOPED_TRACE(c.code);
        s.face->SetFacialExpression(c.code);
        const std::string base = std::string("face_p2_") + c.set + "_";
        EXPECT_EQ(shown_on(s.at("ExpressionBand")), base + "0");
        EXPECT_EQ(shown_on(s.at("leftEye/White")), base + "1");
        EXPECT_EQ(shown_on(s.at("rightEye/White")), base + "2");
        EXPECT_EQ(shown_on(s.at("mouth")), base + "3");
        EXPECT_EQ(shown_on(s.at("Face")), "skin_p2_bruise_0");
    }
    for (int level = 0; level <= 5; ++level) {
        s.face->SetHitDarks(level);
        // Level 5 is one past the last bruise and must bring back the clean skin, where levels 0
        // to 4 show their own picture.
        EXPECT_EQ(shown_on(s.at("Face")), "skin_p2_bruise_" + std::to_string(level == 5 ? 0 : level));
    }
}

TEST(DressPerson, TheBandSitsJustInFrontOfThePlateOverTheEyes) {
    DressScene s;
    GameObject* band = s.at("ExpressionBand");
    ASSERT_NE(band, nullptr);
    const engine::Transform& t = band->transform();
    EXPECT_NEAR(t.scale.x, 22.0f, 1e-4f);
    // Compares the band's back with the plate's front at 12.45. The small allowance admits a band
    // that touches the plate without sinking into it.
    EXPECT_GT(t.position.z - t.scale.z * 0.5f, 12.2f + 0.25f - 1e-4f);  // in front of the plate
    EXPECT_LT(t.position.z + t.scale.z * 0.5f, 12.6f + 0.25f);          // behind the eyes' front
    // It covers the eyes (y 3) and the brows (y 7.5) but not the mouth (y -6.5).
    const float top = t.position.y + t.scale.y * 0.5f, bottom = t.position.y - t.scale.y * 0.5f;
    // The brows are 1.5 high around 7.5 and so end at 8.25. The band has to reach a little above
    // that to cover them.
    EXPECT_GT(top, 8.5f);
    EXPECT_LT(bottom, 1.0f);
    // The mouth is 3 high around -6.5, so its upper edge lies at -5, and the band has to end above
    // it.
    EXPECT_GT(bottom, -5.0f);
    EXPECT_TRUE(renderer(band)->visible());
}

TEST(DressPerson, PaintedPartsReplaceTheBoxBrowsAndPupils) {
    DressScene s;
    // Only the renderers are switched off. The objects stay in the tree, which is why they can
    // still be found by path.
    for (const char* hidden : {"leftEyebrow", "rightEyebrow", "leftEye/Pupil", "rightEye/Pupil"})
        EXPECT_FALSE(renderer(s.at(hidden))->enabled()) << hidden;
    for (const char* shown : {"Face", "leftEye/White", "rightEye/White", "mouth"})
        EXPECT_TRUE(renderer(s.at(shown))->enabled()) << shown;
}

TEST(DressPerson, TheMouthTalksWithThePersonsFramesOnlyWhenStarted) {
    DressScene s;
    s.world.step();
    auto* talk = s.at("mouth")->get<SpriteManager>();
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->enabled());
    // While the talking component is disabled, the mouth keeps the picture of the current
    // expression.
    EXPECT_EQ(shown_on(s.at("mouth")), "face_p2_Idle_3");
    talk->set_enabled(true);
    // Read before any step, so enabling alone must put the first frame on the mouth. Each of the
    // four steps after it moves on by one frame, and the last wraps back to frame 0.
    std::vector<std::string> seen{shown_on(s.at("mouth"))};
    for (int i = 0; i < 4; ++i) {
        s.world.step();
        seen.push_back(shown_on(s.at("mouth")));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"mouth_p2_0", "mouth_p2_1", "mouth_p2_2", "mouth_p2_3",
                                              "mouth_p2_0"}));
}

TEST(DressPerson, EveryPersonAndEveryLoadGetsMaterialsOfItsOwn) {
    DressScene two(2), three(3);
    EXPECT_NE(renderer(two.at("Face"))->material(), renderer(three.at("Face"))->material());
    engine::Material* before = renderer(two.at("mouth"))->material();
    // The skin is bruised first so that the second dressing, which stands in for a new load, has
    // something to reset.
    two.face->SetHitDarks(4);
    content::dress_person(two.world, *two.face, 2);
    EXPECT_NE(renderer(two.at("mouth"))->material(), before);
    EXPECT_EQ(shown_on(two.at("Face")), "skin_p2_bruise_0");
    // Dressing the same person twice must reuse the band it added the first time. The loop counts
    // bands by name, and the talking component below is held to the same rule.
    int bands = 0;
    for (size_t i = 0; i < two.head->child_count(); ++i)
        bands += two.head->child(i)->name() == "ExpressionBand";
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(two.at("mouth")->get_all<SpriteManager>().size(), 1u);
    EXPECT_EQ(shown_on(three.at("leftEye/White")), "face_p3_Idle_1");
}

// The real line-up: every person of the game scene can be dressed.
TEST(DressPerson, ThePersonsOfTheGameSceneCanBeDressed) {
    engine::World world;
    content::register_game_scene(world);
    ASSERT_TRUE(world.load_scene_now(content::kGameSceneName));
    ASSERT_TRUE(ZEV_GameManager::instance);
    const auto& people = ZEV_GameManager::instance->investigationPeople;
    ASSERT_EQ(people.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        GameObject* person = people[static_cast<size_t>(n - 1)].get();
        ASSERT_NE(person, nullptr);
        auto* face = person->get<PeopleOwnBehavior>();
        // The component is added only where the scene has not provided it, so that dressing works
        // on one instance either way.
        if (!face) face = person->add<PeopleOwnBehavior>();
        content::dress_person(world, *face, n);
        face->SetFacialExpression(6);
        const std::string base = "face_p" + std::to_string(n) + "_Shocked_";
        ASSERT_EQ(face->FacialExpresionMat.size(), 4u);
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(face->FacialExpresionMat[j]->main_texture()->name(), base + std::to_string(j));
            // Each face material is drawn by some part of this person.
            bool drawn = false;
            // Visits the person and everything below it. The walk is a std::function because a
            // plain lambda cannot call itself by name.
            std::function<void(GameObject&)> walk = [&](GameObject& o) {
                if (auto* r = o.get<engine::MeshRenderer>();
                    r && r->enabled() && r->material() == face->FacialExpresionMat[j].get())
                    drawn = true;
                for (size_t c = 0; c < o.child_count(); ++c) walk(*o.child(c));
            };
            walk(*person);
            EXPECT_TRUE(drawn) << "material " << j;
        }
        ASSERT_TRUE(face->mouth);
        EXPECT_NE(face->mouth->get<SpriteManager>(), nullptr);
        face->SetHitDarks(2);
        EXPECT_EQ(face->FaceMat->main_texture()->name(), "skin_p" + std::to_string(n) + "_bruise_2");
    }
}

}  // namespace
