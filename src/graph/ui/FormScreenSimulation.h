#pragma once
// TFormScreenSimulation: "Leinwand-Simulation", the projection screen of a simulated run. The
// work is TScreenSimulation (graph/ScreenSimulation.h); the window sizes and places itself at
// each showing, shows the composed picture (blend modes 0 and 1) or draws with OpenGL (mode 2),
// and covers the second monitor with FormBlackScreen in the full-screen format. Where no OpenGL
// context can be made (the offscreen platform) mode 2 composes as mode 0, the setting unchanged.

#include "graph/ScreenSimulation.h"
#include "graph/ScreenSimulationPlacement.h"
#include "model/ui/ActionStateRefresh.h"

#include <QDialog>

class TCarvelin;
class TScreenGLView;

class TFormScreenSimulation : public QDialog, public TScreenSimulationView, public TActionStateSource {
public:
    explicit TFormScreenSimulation(TCarvelin& window);
    ~TFormScreenSimulation() override;

    TCarvelin& Window;
    TScreenSimulation Simulation;
    // The picture of modes 0 and 1 (hidden in mode 2).
    QWidget* Image = nullptr;
    // Mode 2's view; made at the first showing in mode 2 where OpenGL works.
    TScreenGLView* GLView = nullptr;

    // Shows the window, without border in the full-screen format, with a dialog border
    // otherwise (the showing decides format, size and place).
    void ShowSimulation();
    // The calls of the graph and the remote control.
    void ShowFrame(int column, std::uint8_t mode) { Simulation.ShowFrame(column, mode); }
    void ShowStep(int progNo) { Simulation.ShowStep(progNo); }
    void ClearScreen() { Simulation.ClearScreen(); }
    // The last shown step pair to -1: the next frame loads both pictures (a run starts or ends).
    void ForceReload() { Simulation.LastStepA = Simulation.LastStepB = -1; }

    // Where the window would go now, from the screens and the other windows.
    TScreenSimulationPlacement Placement() const;
    // The GL view could be made at the last showing (mode 2 really draws with OpenGL).
    bool UsesOpenGL() const;

    // TScreenSimulationView
    bool SimulationRunActive() const override;
    void SetCaption(const QString& caption) override;
    void RefreshImage() override;
    void ExchangeTextures() override;
    void UploadTexture(bool textureB, const QImage& scratch) override;
    void ComposeGL(bool additive, int brightnessA, int brightnessB) override;
    void ClearGL() override;

    void ReadActionStates(TActionStateSnapshot& snapshot) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FormClose();
    bool shown_ = false;
};
