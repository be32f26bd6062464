#include "ui/app/umain.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>

#include <exception>

#include "io/orvex_io.h"
#include "proc/orvex_proc.h"
#include "ui/view/orvex_view.h"

namespace ox {

namespace {

TColor ToTColor(const QColor& c) { return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setupUi(this);
  ApplyStoredViewSettings();

  // The view hands these to its components when it creates them, so they
  // serve loading and despecking alike.
  OrvexView1->SetOnProgress([this](TOXObject* Sender, int per) { OrvexView1Progress(Sender, per); });
  OrvexView1->SetOnFinishWork([this](TOXObject* Sender) { OrvexView1FinishWork(Sender); });

  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { Guarded([this] { TrackBar1Change(); }); });

  OpenDialog = [this](TOrvexIO& IO, const TOXOpenDialogArgs& Args) { return ExecuteOpenDialog(IO, Args, this); };
  ShowError = [this](const std::string& Message) {
    QMessageBox::critical(this, QGuiApplication::applicationName(), QString::fromStdString(Message));
  };
}

TForm1::~TForm1() = default;

void TForm1::ApplyStoredViewSettings() {
  TOrvexView& view = *OrvexView1;
  if (view.property("Background").toString() == "clBtnFace")
    view.SetBackground(ToTColor(palette().color(QPalette::Button)));
  const QVariant ctl3d = view.property("Ctl3D");
  if (ctl3d.isValid()) view.SetCtl3D(ctl3d.toBool());
  const QVariant legacy = view.property("LegacyBitmap");
  if (legacy.isValid()) view.SetLegacyBitmap(legacy.toBool());
  const QVariant hints = view.property("EnableInteractionHints");
  if (hints.isValid()) view.SetEnableInteractionHints(hints.toBool());
  if (view.property("MouseWheelAction").toString() == "oxmwZoom") view.MouseWheelParams().SetAction(oxmwZoom);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fPlaced || property("Position").toString() != "poScreenCenter") return;
  fPlaced = true;
  // Centred on the screen the first time it shows.
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
}

void TForm1::Guarded(const std::function<void()>& handler) {
  // Errors must not unwind through Qt's event loop: they are shown, as the
  // platform's default handler would, and the window goes on.
  try {
    handler();
  } catch (const std::exception& e) {
    if (ShowError) ShowError(e.what());
  }
}

void TForm1::Button1Click() {
  TOrvexIO& io = OrvexView1->IO();
  const TOXOpenDialogArgs args;  // empty texts, no animation, index 0, -1, -1
  const std::string name = OpenDialog ? OpenDialog(io, args) : std::string();
  // An empty name (cancelled dialog) goes to the load too: it reports the
  // end of the work and keeps the image.
  io.LoadFromFile(name, true);
  OrvexView1->Proc().SaveUndo(oxuImage, false);
}

void TForm1::Button2Click() {
  // The track bar's position, not the edit box's text, is the size.
  OrvexView1->Proc().Despeck(0, TrackBar1->value(), chkDiagonal->isChecked());
}

void TForm1::TrackBar1Change() { Edit1->setText(QString::number(TrackBar1->value())); }

void TForm1::OrvexView1Progress(TOXObject* /*Sender*/, int per) {
  lblProgress->setText(QString::number(per) + "%");
  lblProgress->setVisible(true);
  // The work runs on this thread: paint now, or the number shows only
  // when the work is over.
  if (lblProgress->isVisible()) lblProgress->repaint();
}

void TForm1::OrvexView1FinishWork(TOXObject* /*Sender*/) { lblProgress->setVisible(false); }

}  // namespace ox
