// A vector renderer that records its calls, for tests of the code that drives one:
// the bitmap unit's hooks, the frame paths, the controls' vector drawing. Install
// it as the factory with TRecordingRenderer::Install(); each renderer made then
// logs into its own Calls and into the shared Log (creation order kept).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "VectorRenderer.h"

// Draws nothing: an override turns its arguments into one line of text and hands it to Note, so
// tests compare strings instead of pixels. An instance lives on the heap from Create to Release,
// and its Calls die with it; the shared Log outlives it.
class TRecordingRenderer final : public IVectorRenderer {
public:
  std::vector<std::string> Calls;
  // Handed out by GradientTable as writable memory, so ramps written by the code under test can be
  // read back here.
  int16_t Tables[2][256 * 4] = {};
  // The pointer given to Create, kept for identity; it is neither dereferenced nor freed here.
  void* Bitmap = nullptr;
  // Set this before the hit test: PathContainsPoint returns it whatever the point.
  int32_t ContainsAnswer = 0;

  // Renderers in creation order since the last Install. A released one leaves a null entry, so
  // check before use.
  static std::vector<TRecordingRenderer*>& Made() {
    static std::vector<TRecordingRenderer*> List;
    return List;
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> L;
    return L;
  }
  // The caller owns the result and ends it with Release.
  static IVectorRenderer* VX_RENDERER_CALL Create(void* Bitmap) {
    auto* R = new TRecordingRenderer();
    R->Bitmap = Bitmap;
    Made().push_back(R);
    R->Note("Create");
    return R;
  }
  // Makes this the factory; the previous one comes back with Uninstall.
  static void Install() {
    // Only one previous factory is kept, so pair each Install with an Uninstall; a second Install
    // in between would save Create itself.
    Saved() = VectorRendererFactory;
    VectorRendererFactory = &Create;
    // Forgets the pointers without deleting the renderers; one still alive can be released later
    // and still writes to Log.
    Made().clear();
    Log().clear();
  }
  // Made and Log stay filled, so they can be read afterwards.
  static void Uninstall() { VectorRendererFactory = Saved(); }
  // The calls whose text starts with Prefix.
  std::vector<std::string> Matching(const std::string& Prefix) const {
    // Copies in call order. The prefix "SetLine" also finds SetLineCap and SetLineJoin; add the
    // opening bracket to pick one method. An empty prefix returns everything.
    std::vector<std::string> R;
    for (const auto& C : Calls)
      if (C.compare(0, Prefix.size(), Prefix) == 0) R.push_back(C);
    return R;
  }

  void VX_RENDERER_CALL Release() override {
    // Noted first, while the object still exists; afterwards the line remains only in Log.
    Note("Release");
    auto& M = Made();
    // The slot is nulled, not erased, so the indices of the other renderers do not shift.
    for (auto& P : M)
      if (P == this) P = nullptr;
    delete this;
  }
  void VX_RENDERER_CALL Attach(void* Bits, int32_t W, int32_t H, int32_t Stride) override {
    // The address differs from run to run, so only null or not null is logged.
    Note("Attach(" + Ptr(Bits) + "," + N(W) + "," + N(H) + "," + N(Stride) + ")");
  }
  void VX_RENDERER_CALL ResetTransform() override { Note("ResetTransform"); }
  void VX_RENDERER_CALL Rotate(double A) override { Note("Rotate(" + D(A) + ")"); }
  void VX_RENDERER_CALL Scale(double X, double Y) override { Note("Scale(" + D(X) + "," + D(Y) + ")"); }
  void VX_RENDERER_CALL Translate(double X, double Y) override { Note("Translate(" + D(X) + "," + D(Y) + ")"); }
  void VX_RENDERER_CALL ResetPath() override { Note("ResetPath"); }
  void VX_RENDERER_CALL MoveTo(double X, double Y) override { Note("MoveTo(" + D(X) + "," + D(Y) + ")"); }
  void VX_RENDERER_CALL LineTo(double X, double Y) override { Note("LineTo(" + D(X) + "," + D(Y) + ")"); }
  void VX_RENDERER_CALL CubicTo(double A, double B, double C, double E, double X, double Y) override {
    Note("CubicTo(" + D(A) + "," + D(B) + "," + D(C) + "," + D(E) + "," + D(X) + "," + D(Y) + ")");
  }
  void VX_RENDERER_CALL AddEllipse(double X, double Y, double Rx, double Ry, int32_t Dir) override {
    Note("AddEllipse(" + D(X) + "," + D(Y) + "," + D(Rx) + "," + D(Ry) + "," + N(Dir) + ")");
  }
  void VX_RENDERER_CALL ClosePath() override { Note("ClosePath"); }
  void VX_RENDERER_CALL DrawPath(int32_t M) override { Note("DrawPath(" + N(M) + ")"); }
  int16_t* VX_RENDERER_CALL GradientTable(int32_t I) override {
    Note("GradientTable(" + N(I) + ")");
    // The mask keeps the index inside the two tables: 2 gives table 0, 3 gives table 1. The log
    // shows the index as passed.
    return Tables[I & 1];
  }
  void VX_RENDERER_CALL SetClip(int32_t L, int32_t T, int32_t R, int32_t B) override {
    Note("SetClip(" + N(L) + "," + N(T) + "," + N(R) + "," + N(B) + ")");
  }
  void VX_RENDERER_CALL SetScaleHint(double V) override { Note("SetScaleHint(" + D(V) + ")"); }
  void VX_RENDERER_CALL SetFillColor(uint32_t C) override { Note("SetFillColor(" + H(C) + ")"); }
  void VX_RENDERER_CALL SetLineColor(uint32_t C) override { Note("SetLineColor(" + H(C) + ")"); }
  void VX_RENDERER_CALL SetNoLine() override { Note("SetNoLine"); }
  void VX_RENDERER_CALL SetLineWidth(double W) override { Note("SetLineWidth(" + D(W) + ")"); }
  void VX_RENDERER_CALL SetLineCap(int32_t C) override { Note("SetLineCap(" + N(C) + ")"); }
  void VX_RENDERER_CALL SetLineJoin(int32_t J) override { Note("SetLineJoin(" + N(J) + ")"); }
  void VX_RENDERER_CALL SetBlendMode(int32_t M) override { Note("SetBlendMode(" + N(M) + ")"); }
  void VX_RENDERER_CALL DrawLine(double A, double B, double C, double E) override {
    Note("DrawLine(" + D(A) + "," + D(B) + "," + D(C) + "," + D(E) + ")");
  }
  void VX_RENDERER_CALL DrawEllipse(double A, double B, double C, double E) override {
    Note("DrawEllipse(" + D(A) + "," + D(B) + "," + D(C) + "," + D(E) + ")");
  }
  void VX_RENDERER_CALL HorLineTo(double X) override { Note("HorLineTo(" + D(X) + ")"); }
  void VX_RENDERER_CALL ArcTo(double Rx, double Ry, double Rot, int32_t L, int32_t S, double X, double Y) override {
    Note("ArcTo(" + D(Rx) + "," + D(Ry) + "," + D(Rot) + "," + N(L) + "," + N(S) + "," + D(X) + "," + D(Y) + ")");
  }
  void VX_RENDERER_CALL QuadTo(double A, double B, double X, double Y) override {
    Note("QuadTo(" + D(A) + "," + D(B) + "," + D(X) + "," + D(Y) + ")");
  }
  void VX_RENDERER_CALL SetLinearGradient(double A, double B, double C, double E, int32_t T) override {
    Note("SetLinearGradient(" + D(A) + "," + D(B) + "," + D(C) + "," + D(E) + "," + N(T) + ")");
  }
  void VX_RENDERER_CALL SetRadialGradient(double X, double Y, double R, int32_t T) override {
    Note("SetRadialGradient(" + D(X) + "," + D(Y) + "," + D(R) + "," + N(T) + ")");
  }
  void VX_RENDERER_CALL SetEllipticGradient(double X, double Y, double R, double P, double A, int32_t T) override {
    Note("SetEllipticGradient(" + D(X) + "," + D(Y) + "," + D(R) + "," + D(P) + "," + D(A) + "," + N(T) + ")");
  }
  void VX_RENDERER_CALL SetOutlineBand(double A, double B) override {
    Note("SetOutlineBand(" + D(A) + "," + D(B) + ")");
  }
  int32_t VX_RENDERER_CALL PathContainsPoint(double X, double Y, int32_t F) override {
    Note("PathContainsPoint(" + D(X) + "," + D(Y) + "," + N(F) + ")");
    return ContainsAnswer;
  }

private:
  // Null until the first Install, so an Uninstall before it would clear the factory.
  static TRendererFactory& Saved() {
    static TRendererFactory F = nullptr;
    return F;
  }
  // The text carries no mark of its renderer; with several alive, use Calls to tell them apart.
  void Note(const std::string& S) {
    Calls.push_back(S);
    Log().push_back(S);
  }
  static std::string N(long long V) { return std::to_string(V); }
  // Six significant digits without trailing zeros: 2.0 becomes 2, 2.70710678118 becomes 2.70711.
  // Expected strings must use this form, and smaller differences do not show.
  static std::string D(double V) {
    char B[32];
    std::snprintf(B, sizeof(B), "%g", V);
    return B;
  }
  // Always eight upper-case digits, so 0xFF becomes 000000FF.
  static std::string H(uint32_t V) {
    char B[16];
    std::snprintf(B, sizeof(B), "%08X", V);
    return B;
  }
  static std::string Ptr(const void* P) { return P ? "bits" : "nil"; }
};
