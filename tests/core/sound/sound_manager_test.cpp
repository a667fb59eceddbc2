// The sound manager: one instance across scenes, the saved mute flags applied at start, the toggles.
#include "core/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/save/estado_juego.h"
#include "platform/audio/pcm_clip.h"
#include "support/engine_fixture.h"

namespace {

qm::AudioClipRef clip(const char* name) {
    qm::PcmClip pcm;
    pcm.samples.assign(4410, 100);
    return qm::makeAudioClip(name, std::move(pcm));
}

class SoundManagerTest : public qmtest::EngineTest {
  protected:
    ~SoundManagerTest() override {
        SoundManager::soundManager.reset();
        EstadoJuego::estadoJuego.reset();
    }
    // A scene with the saved state and a sound manager, as every scene may carry them.
    void openScene(const std::string& name) {
        loadScene(name, [this](qm::Engine& e, qm::Scene&) {
            e.createObject("EstadoJuego").addComponent<EstadoJuego>();
            qm::GameObject& o = e.createObject("SoundManager");
            auto& sfx = o.addComponent<qm::AudioSource>();
            auto& music = o.addComponent<qm::AudioSource>();
            auto& sm = o.addComponent<SoundManager>();
            sm.sourceSfx = qm::Handle<qm::AudioSource>(&sfx);
            sm.sourceMusic = qm::Handle<qm::AudioSource>(&music);
            sm.audioMenuButton = menuClick;
            sm.bgmInGame = gameMusic;
            sm.bgmInMain = menuMusic;
            lastMade = qm::Handle<SoundManager>(&sm);
        });
        driver->frame();
    }
    // Writes a save with these mute flags, as an earlier run would have left it.
    void savedFlags(bool music, bool sfx) {
        openScene("Boot");
        EstadoJuego* st = EstadoJuego::estadoJuego.get();
        st->muteMusic = music;
        st->muteSfx = sfx;
        st->Guardar();
        engine->destroyImmediate(&st->gameObject());
        engine->destroyImmediate(&SoundManager::soundManager->gameObject());
    }
    SoundManager& sm() { return *SoundManager::soundManager.get(); }
    qm::AudioClipRef menuClick = clip("menuButton"), gameMusic = clip("musicGame"),
                     menuMusic = clip("musicMenu");
    qm::Handle<SoundManager> lastMade;
};

TEST_F(SoundManagerTest, MusicMutedAtStartIsUnmutedByTheButtonAndTheGameMusicStarts) {
    savedFlags(true, false);
    openScene("MainScene");
    ASSERT_TRUE(SoundManager::soundManager);
    qm::AudioSource& music = *sm().sourceMusic;
    EXPECT_TRUE(music.mute());
    EXPECT_FALSE(sm().sourceSfx->mute());

    sm().playMusicInMenu(0.1f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip, menuMusic);

    sm().MuteMusic();
    EXPECT_FALSE(music.mute());
    EXPECT_FALSE(EstadoJuego::estadoJuego->muteMusic);
    // The game-scene music starts over at 0.1, even in the main menu.
    EXPECT_EQ(music.clip, gameMusic);
    EXPECT_TRUE(music.loop);
    EXPECT_FLOAT_EQ(music.volume, 0.1f);
    EXPECT_TRUE(music.isPlaying());

    sm().MuteMusic();
    EXPECT_TRUE(music.mute());
    EXPECT_TRUE(music.isPlaying());  // muted, still running
    EXPECT_TRUE(EstadoJuego::estadoJuego->muteMusic);
}

TEST_F(SoundManagerTest, EffectsMuteTogglesSavesAndLeavesTheMusicAlone) {
    openScene("MainScene");
    sm().playMusicInMenu(0.2f);
    sm().MuteSfx();
    EXPECT_TRUE(sm().sourceSfx->mute());
    EXPECT_TRUE(EstadoJuego::estadoJuego->muteSfx);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "datos.dat"));
    sm().playSfx(menuClick, 0.5f);
    sm().playMenuButton(0.5f);
    EXPECT_EQ(sm().sourceSfx->oneShotsPlayed(), 2);  // played on a muted source: silent
    EXPECT_FALSE(sm().sourceMusic->mute());
    EXPECT_TRUE(sm().sourceMusic->isPlaying());
    sm().MuteSfx();
    EXPECT_FALSE(sm().sourceSfx->mute());
    EXPECT_FALSE(EstadoJuego::estadoJuego->muteSfx);

    // The flags come back from the save at the next start.
    savedFlags(false, true);
    openScene("Again");
    EXPECT_TRUE(sm().sourceSfx->mute());
    EXPECT_FALSE(sm().sourceMusic->mute());
}

TEST_F(SoundManagerTest, ALaterSceneSoundManagerRemovesItselfAndTheFirstKeepsPlaying) {
    openScene("MainScene");
    SoundManager* first = &sm();
    sm().playMusicInMenu(0.1f);
    openScene("LevelSelection");
    EXPECT_EQ(&sm(), first);
    EXPECT_TRUE(first->sourceMusic->isPlaying());
    EXPECT_FALSE(lastMade);  // the scene's own copy is gone
    std::vector<SoundManager*> all;
    engine->findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

}  // namespace
