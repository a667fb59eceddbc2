// The scenes' music and click: the menu tune in the menu scenes and the game tune in the game scene, each
// started only when it is not already playing, so moving between scenes of one kind never starts it over.
#include "menus/scene_audio.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/pcm_clip.h"
#include "support/engine_fixture.h"

namespace {

qm::AudioClipRef clip(const char* name) {
    qm::PcmClip pcm;
    pcm.samples.assign(4410, 100);
    return qm::makeAudioClip(name, std::move(pcm));
}

// Hears what the sources are told: the clip each start plays, and what plays now.
class Speaker : public qm::AudioBackend {
  public:
    void play(qm::AudioSource& s) override {
        starts.push_back(s.clip ? s.clip->name : "?");
        playing[&s] = true;
    }
    void stop(qm::AudioSource& s) override { playing[&s] = false; }
    void playOneShot(qm::AudioSource&, const qm::AudioClip& c, float) override { shots.push_back(c.name); }
    void refresh(qm::AudioSource&) override {}
    bool isPlaying(const qm::AudioSource& s) const override {
        const auto it = playing.find(&s);
        return it != playing.end() && it->second;
    }
    std::vector<std::string> starts, shots;
    std::map<const qm::AudioSource*, bool> playing;
};

class SceneAudioTest : public qmtest::EngineTest {
  protected:
    SceneAudioTest() { qm::AudioBackend::setCurrent(&speaker); }
    ~SceneAudioTest() override {
        qm::AudioBackend::setCurrent(nullptr);
        SoundManager::soundManager.reset();
        EstadoJuego::estadoJuego.reset();
    }
    // A scene carrying the single instances (later copies remove themselves) and its SceneAudio.
    SceneAudio& open(const std::string& name, SceneAudio::Tune tune) {
        SceneAudio* made = nullptr;
        loadScene(name, [&](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            qm::GameObject& o = e.createObject("SoundManager");
            auto& sm = o.addComponent<SoundManager>();
            sm.sourceSfx = qm::Handle<qm::AudioSource>(&o.addComponent<qm::AudioSource>());
            sm.sourceMusic = qm::Handle<qm::AudioSource>(&o.addComponent<qm::AudioSource>());
            sm.audioMenuButton = click;
            sm.bgmInGame = gameMusic;
            sm.bgmInMain = menuMusic;
            made = &e.createObject("SceneAudio").addComponent<SceneAudio>();
            made->tune = tune;
        });
        driver->frame();
        return *made;
    }
    Speaker speaker;
    qm::AudioClipRef click = clip("click"), gameMusic = clip("game"), menuMusic = clip("menu");
};

TEST_F(SceneAudioTest, EachKindOfSceneKeepsItsTuneGoingAndChangesItForTheOtherKind) {
    using Tune = SceneAudio::Tune;
    struct Step {
        const char* scene;
        Tune tune;
        std::vector<std::string> starts;  // all music starts so far
    };
    const Step steps[] = {
        {"MainScene", Tune::Menu, {"menu"}},
        {"LevelSelection", Tune::Menu, {"menu"}},  // the same tune goes on
        {"GameScene", Tune::Game, {"menu", "game"}},
        {"GameScene", Tune::Game, {"menu", "game"}},  // retry, next level
        {"LevelSelection", Tune::Menu, {"menu", "game", "menu"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.scene);
        open(step.scene, step.tune);
        EXPECT_EQ(speaker.starts, step.starts);
        const qm::AudioSource& music = *SoundManager::soundManager->sourceMusic;
        EXPECT_EQ(music.clip, step.tune == Tune::Menu ? menuMusic : gameMusic);
        EXPECT_TRUE(music.loop);
        EXPECT_FLOAT_EQ(music.volume, 0.1f);
    }
}

TEST_F(SceneAudioTest, ClickPlaysTheMenuButtonSound) {
    open("MainScene", SceneAudio::Tune::Menu).click();
    EXPECT_EQ(speaker.shots, std::vector<std::string>{"click"});
}

}  // namespace
