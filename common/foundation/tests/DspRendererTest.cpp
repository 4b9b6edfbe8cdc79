#include <gtest/gtest.h>

#include "DIBmp.h"
#include "DspIpp.h"
#include "KXLibrary.h"
#include "TestPaths.h"
#include "VectorRaster.h"
#include "support/RecordingRenderer.h"
#include "support/TestSurface.h"
#include "support/VectorGallery.h"

namespace {

// Each case points the shared-library folder at one place, binds, and unloads afterwards.
class DspRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = VectorRendererFactory;
    DIBVectorStart();
  }
  void TearDown() override {
    VectorRendererFactory = Saved;
    UnloadDspIpp();
    KXLibraryDone();
  }
  void BindFrom(const std::wstring& Folder) {
    KXLibraryDone();
    SharedDllFolder = Folder;
    LoadDspIpp();
    BindRendererFactory();
  }
  TRendererFactory Saved = nullptr;
};

void DrawGallery(TTestSurface& T) {
  DrawVectorGallery(T.S);
  DropRenderer(T.S);
}

}  // namespace

TEST_F(DspRendererTest, StandInExportIsTheFactoryAndDrawsTheSamePixels) {
  BindFrom(TestDir(VX_DSP_STANDIN_DIR));
  ASSERT_NE(DspIppHandle(), 0u);
  const auto Export = ExportOf<TRendererFactory>(reinterpret_cast<HMODULE>(DspIppHandle()), "AggCreateInstance");
  ASSERT_NE(Export, nullptr);  // undecorated in both bitnesses
  EXPECT_EQ(VectorRendererFactory, Export);
  EXPECT_NE(VectorRendererFactory, &CreateBuiltinRenderer);
  // The library's renderer, reached through its table only, draws what the built-in one draws.
  TTestSurface FromLibrary(SceneWidth * GalleryColumns, SceneHeight * 2, 32);
  DrawGallery(FromLibrary);
  VectorRendererFactory = &CreateBuiltinRenderer;
  TTestSurface BuiltIn(SceneWidth * GalleryColumns, SceneHeight * 2, 32);
  DrawGallery(BuiltIn);
  EXPECT_TRUE(FromLibrary.Mem == BuiltIn.Mem);
}

TEST_F(DspRendererTest, MissingLibraryOrExportLeavesTheBuiltInClass) {
  TTempFolder Empty;
  BindFrom(Empty.Path());
  EXPECT_EQ(DspIppHandle(), 0u);
  EXPECT_EQ(VectorRendererFactory, &CreateBuiltinRenderer);
  UnloadDspIpp();
  BindFrom(TestDir(VX_FIXTURE_DIR L"\\partial"));  // a DSP library without the renderer
  ASSERT_NE(DspIppHandle(), 0u);
  EXPECT_EQ(VectorRendererFactory, &CreateBuiltinRenderer);
  // A bitmap's renderer then is the built-in one and draws.
  TDIB B(8, 8, 32, true);
  IVectorRenderer* R = B.GetRenderer();
  ASSERT_NE(dynamic_cast<TVectorRaster*>(R), nullptr);
  R->SetFillColor(0xFFFFFFFF);
  R->DrawEllipse(4, 4, 3, 3);
  EXPECT_EQ(B.GetPixel(4, 4), 0xFFFFFFFFu);
}

TEST_F(DspRendererTest, RoutinesOnABitmapHandTheBitmapToTheFactory) {
  TRecordingRenderer::Install();
  TDIB B(8, 8, 32, true);
  DrawRing(B, 4, 4, 2, 1);  // the first routine to need the renderer makes it
  ASSERT_EQ(TRecordingRenderer::Made().size(), 1u);
  EXPECT_EQ(TRecordingRenderer::Made()[0]->Bitmap, static_cast<void*>(&B));
  DropRenderer(B);
  TRecordingRenderer::Uninstall();
}
