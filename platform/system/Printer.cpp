/*
 * Runs one print job at a time, on a real printer or into a PDF held in memory. BeginDoc builds a
 * Job and stores it in job_ only when all of it has worked, so a non-null job_ is what printing
 * means; NewPage, Canvas, EndDoc and Abort demand it, while BeginDoc and SetOrientation refuse it.
 * The canvas draws on a DeviceContext whose recorder, PagePlayer, repeats each call on the job's
 * QPainter with that context's pen, brush, font and clip. EndDoc closes the painter and, for a
 * PDF, writes the file; Abort drops the job.
 */
#include "platform/system/Printer.h"

#include "base/Checked.h"
#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "platform/Private.h"
#include "platform/graphics/Drawing.h"

namespace platform {

namespace {

class EPrinter : public base::Exception {
public:
    using base::Exception::Exception;
};

// Plays every drawing call of the page canvas onto the printer's painter, so text and
// lines stay text and lines in the output.
struct PagePlayer : DCRecorder {
    // Not owned; PrinterCanvas sets it before the context is attached.
    QPainter* p = nullptr;

    // Starts each call from a clean state, since Draw may leave a rotation or a narrower clip
    // behind. The clip is set before the translation because Qt reads it in the current
    // coordinates; the other way round it would be shifted by the offset.
    void Prepare(DeviceContext& dc)
    {
        p->resetTransform();
        if (dc.clip)
            p->setClipRegion(*dc.clip);
        else
            p->setClipping(false);
        p->translate(dc.Offset());
    }
    QPen Pen(const DeviceContext& dc) const
    {
        if (!draw::HasPen(dc)) return QPen(Qt::NoPen);
        return draw::WidePen(dc, ToQColor(dc.penColor));
    }
    QBrush Brush(const DeviceContext& dc) const
    {
        if (!draw::HasBrush(dc)) return Qt::NoBrush;
        return draw::MakeBrush(dc, ToQColor(dc.brushColor));
    }
    void Shape(DeviceContext& dc, bool fill)
    {
        Prepare(dc);
        p->setPen(Pen(dc));
        p->setBrush(fill ? Brush(dc) : QBrush(Qt::NoBrush));
    }

    void LineTo(DeviceContext& dc, TPoint from, TPoint to) override
    {
        Shape(dc, false);
        p->drawLine(from.X, from.Y, to.X, to.Y);
    }
    void Rectangle(DeviceContext& dc, const TRect& r) override
    {
        Shape(dc, true);
        // The right and bottom edges are exclusive. For 0 to 10 the outline runs from 0.5 to 9.5,
        // so a pen one unit wide covers exactly 0 to 10.
        p->drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
    }
    void RoundRect(DeviceContext& dc, const TRect& r, int w, int h) override
    {
        Shape(dc, true);
        // w and h are the full width and height of the corner ellipse, while Qt wants radii, hence
        // the halves.
        p->drawRoundedRect(ToQRect(r).adjusted(0, 0, -1, -1), w / 2.0, h / 2.0);
    }
    void Ellipse(DeviceContext& dc, const TRect& r) override
    {
        Shape(dc, true);
        p->drawEllipse(ToQRect(r).adjusted(0, 0, -1, -1));
    }
    void ArcShape(DeviceContext& dc, int kind, const TRect& box, TPoint start, TPoint end) override
    {
        QRect shape;
        int angle = 0, span = 0;
        // When no arc can be worked out from the box and the two points, nothing is drawn.
        if (!draw::ArcGeometry(box, start, end, shape, angle, span)) return;
        // Kind 0 is an open arc and gets no brush; 1 is a pie and anything else a chord, both
        // filled.
        Shape(dc, kind != 0);
        if (kind == 0) p->drawArc(shape, angle, span);
        else if (kind == 1) p->drawPie(shape, angle, span);
        else p->drawChord(shape, angle, span);
    }
    void Polygon(DeviceContext& dc, const TPoint* pts, int n) override
    {
        Shape(dc, true);
        QPolygon poly;
        for (int i = 0; i < n; ++i) poly << QPoint(pts[i].X, pts[i].Y);
        p->drawPolygon(poly);
    }
    void Polyline(DeviceContext& dc, const TPoint* pts, int n) override
    {
        Shape(dc, false);
        QPolygon poly;
        for (int i = 0; i < n; ++i) poly << QPoint(pts[i].X, pts[i].Y);
        p->drawPolyline(poly);
    }
    void FillRect(DeviceContext& dc, const TRect& r, COLORREF color, bool withBrush) override
    {
        Prepare(dc);
        p->fillRect(ToQRect(r), withBrush ? Brush(dc) : QBrush(ToQColor(color)));
    }
    void Pixel(DeviceContext& dc, TPoint pt, COLORREF c) override
    {
        Prepare(dc);
        p->fillRect(QRect(pt.X, pt.Y, 1, 1), ToQColor(c));
    }
    void Text(DeviceContext& dc, TPoint at, UINT options, const TRect* clip, const std::string& text,
              const int* dx) override
    {
        Draw(dc, at, options, clip, AnsiToQString(text), dx);
    }
    void TextW(DeviceContext& dc, TPoint at, UINT options, const TRect* clip, const std::u16string& text,
               const int* dx) override
    {
        Draw(dc, at, options, clip, QString::fromStdU16String(text), dx);
    }
    void Draw(DeviceContext& dc, TPoint at, UINT options, const TRect* clip, const QString& s, const int* dx)
    {
        Prepare(dc);
        // Filled before the clip is narrowed, and apart from bkMode: this covers the caller's
        // rectangle, the fill further down only the text's own box.
        if (clip && (options & ETO_OPAQUE)) p->fillRect(ToQRect(*clip), ToQColor(dc.bkColor));
        if (clip && (options & ETO_CLIPPED)) p->setClipRect(ToQRect(*clip), Qt::IntersectClip);
        QFont f = dc.font;
        if (dc.charExtra) f.setLetterSpacing(QFont::AbsoluteSpacing, dc.charExtra);
        const QFontMetrics fm(f);
        if (dc.bkMode == OPAQUE) {
            int w = fm.horizontalAdvance(s);
            if (dx) {
                // With dx the box is as wide as the sum of the steps, not the font's own advance.
                // dx must hold an entry for each UTF-16 unit of s.
                w = 0;
                for (int i = 0; i < s.size(); ++i) w += dx[i];
            }
            p->fillRect(QRect(at.X, at.Y, w, fm.height()), ToQColor(dc.bkColor));
        }
        p->setFont(f);
        p->setPen(ToQColor(dc.textColor));
        if (dc.escapement) {
            p->translate(at.X, at.Y);
            // escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise: 900
            // becomes rotate(-90) and the text runs upwards.
            p->rotate(-dc.escapement / 10.0);
            p->drawText(0, fm.ascent(), s);
            return;
        }
        if (!dx) {
            // at is the top left of the text and drawText wants the baseline, hence the ascent.
            p->drawText(at.X, at.Y + fm.ascent(), s);
            return;
        }
        // Each character is placed by itself: from x 100 with steps 10, 8 and 9 they start at 100,
        // 110 and 118.
        int x = at.X;
        for (int i = 0; i < s.size(); ++i) {
            p->drawText(x, at.Y + fm.ascent(), QString(s.at(i)));
            x += dx[i];
        }
    }
    void Blt(DeviceContext& dc, const TRect& target, const QImage& source, DWORD rop) override
    {
        Prepare(dc);
        // A call without a picture is a plain fill; raster operations other than these two draw
        // nothing.
        if (source.isNull()) {
            if (rop == BLACKNESS) p->fillRect(ToQRect(target), Qt::black);
            if (rop == WHITENESS) p->fillRect(ToQRect(target), Qt::white);
            return;
        }
        p->drawImage(ToQRect(target), source);
    }
};

class PrinterCanvas : public TCanvas {
public:
    PrinterCanvas(QPainter* painter, const QRect& page)
    {
        player_.p = painter;
        dc_.recorder = &player_;
        dc_.recordBounds = page;
        AttachDC(&dc_);
    }
    // Detaches while dc_ and player_ still exist; they are destroyed after this body, and the base
    // class after them.
    ~PrinterCanvas() override { AttachDC(nullptr); }

private:
    PagePlayer player_;
    DeviceContext dc_;
};

std::vector<std::string> PrinterNames()
{
    // The PDF target stays at index 0, which BeginDoc tests for; the system's printers start at 1.
    std::vector<std::string> names{"PDF"};
    EnsurePlatform();
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
    return names;
}

}  // namespace

// The order of the members matters: they are destroyed from last to first, so the canvas goes
// before the painter, the painter before its device, and the PDF writer before the buffer it
// writes to.
struct TPrinter::Job {
    QPrinter printer{QPrinter::HighResolution};  // the page set-up; the device for a real printer
    // A PDF target's pages go to memory and are written whole at the end, every write and
    // the flush checked, so a failure keeps the old file and says why.
    QBuffer pdfData;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    std::unique_ptr<PrinterCanvas> canvas;
    std::string pdfFile;  // the target
    QPagedPaintDevice& Device() { return pdf ? static_cast<QPagedPaintDevice&>(*pdf) : printer; }
};

TPrinter::TPrinter() : printers_(PrinterNames())
{
    const QString def = QPrinterInfo::defaultPrinterName();
    // Starts at 1 because entry 0 is the PDF target; with no default printer printerIndex_ keeps
    // its initial value.
    for (std::size_t i = 1; i < printers_.size(); ++i)
        if (!def.isEmpty() && printers_[i] == def.toStdString()) printerIndex_ = int(i);
}

TPrinter::~TPrinter()
{
    // Abort throws when nothing is printing, so it must not be called unasked from a destructor.
    if (Printing()) Abort();
}

bool TPrinter::Printing() const { return job_ != nullptr; }

void TPrinter::SetPrinterIndex(int i)
{
    base::CheckIndex<EPrinter>(i, int(printers_.size()), [&](int) { return std::string("Printer index out of range"); });
    // A running job is not affected: it chose its device in BeginDoc.
    printerIndex_ = i;
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (Printing()) throw EPrinter("Printing in progress");
    orientation_ = o;
}

void TPrinter::BeginDoc()
{
    if (Printing()) throw EPrinter("Printing in progress");
    EnsurePlatform();
    auto job = std::make_unique<Job>();
    QPrinter& pr = job->printer;
    pr.setResolution(PixelsPerInch());
    pr.setFullPage(true);
    pr.setDocName(AnsiToQString(Title));
    pr.setCopyCount(std::max(1, Copies));
    pr.setPageOrientation(orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printerIndex_ == 0) {
        job->pdfFile = FileName.empty() ? std::string("print.pdf") : FileName;
        // Refused at once when no file can be made beside the target.
        {
            // Qt replaces the XXXXXX to get an unused name, and the file is removed when probe
            // leaves this block; the target itself is not touched.
            QTemporaryFile probe(QFileInfo(QString::fromStdString(job->pdfFile)).absoluteFilePath() + ".XXXXXX");
            if (!probe.open()) throw EPrinter("Cannot create " + job->pdfFile);
        }
        job->pdfData.open(QIODevice::WriteOnly);
        job->pdf = std::make_unique<QPdfWriter>(&job->pdfData);
        // The writer copies the set-up made on pr, so a PDF page has the size a printer page would
        // have. This has to come before painter.begin, which starts the first page.
        job->pdf->setResolution(pr.resolution());
        job->pdf->setPageLayout(pr.pageLayout());
        job->pdf->setTitle(pr.docName());
        job->pdf->setCreator(pr.creator());
    } else {
        pr.setPrinterName(QString::fromStdString(printers_[std::size_t(printerIndex_)]));
    }
    QPagedPaintDevice& device = job->Device();
    if (!job->painter.begin(&device))
        throw EPrinter("Printer is not available: " + printers_[std::size_t(printerIndex_)]);
    job->canvas = std::make_unique<PrinterCanvas>(&job->painter, QRect(0, 0, device.width(), device.height()));
    // Stored last: a throw above destroys the half-built job and leaves the printer idle.
    job_ = std::move(job);
    aborted_ = false;
    pageNumber_ = 1;
}

void TPrinter::EndDoc()
{
    if (!Printing()) throw EPrinter("Printer is not printing");
    // The canvas draws through the painter, so it goes before the painter is ended.
    job_->canvas.reset();
    const bool ended = job_->painter.end();
    // Taken out of job_ before anything below can throw, so that a failed job still leaves the
    // printer ready for another BeginDoc.
    const std::unique_ptr<Job> job = std::move(job_);
    pageNumber_ = 0;
    if (!job->pdf) {
        if (!ended) throw EPrinter("The print job failed");
        return;
    }
    if (!ended) throw EPrinter("Cannot write " + job->pdfFile + ": the pages could not be made");
    // Complete only after painter.end() has finished the document. The local job keeps the buffer
    // alive while the file is written.
    const QByteArray& bytes = job->pdfData.data();
    if (const auto written =
            base::WriteFileAtomic(job->pdfFile, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        !written)
        throw EPrinter("Cannot write " + job->pdfFile + ". " + written.Reason());
}

void TPrinter::NewPage()
{
    if (!Printing()) throw EPrinter("Printer is not printing");
    job_->Device().newPage();
    job_->canvas->Refresh();
    ++pageNumber_;
}

void TPrinter::Abort()
{
    if (!Printing()) throw EPrinter("Printer is not printing");
    job_->canvas.reset();
    // Told before the painter ends, since ending it normally would finish the job. A PDF needs no
    // such call: its pages are only in memory and go with the Job.
    if (!job_->pdf) job_->printer.abort();
    job_->painter.end();
    job_.reset();
    aborted_ = true;
    pageNumber_ = 0;
}

TCanvas* TPrinter::Canvas()
{
    if (!Printing()) throw EPrinter("Printer is not printing");
    // Owned by the job: the pointer is good until EndDoc or Abort, and the next document has a new
    // canvas.
    return job_->canvas.get();
}

namespace {

// Measures a page when no job is open, on a temporary QPrinter set up with the resolution, full
// page and orientation that BeginDoc uses.
QSize IdlePageSize(int dpi, TPrinterOrientation o)
{
    QPrinter pr(QPrinter::HighResolution);
    pr.setResolution(dpi);
    pr.setFullPage(true);
    pr.setPageOrientation(o == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return {pr.width(), pr.height()};
}

}  // namespace

int TPrinter::PageWidth() const
{
    return job_ ? job_->Device().width() : IdlePageSize(PixelsPerInch(), orientation_).width();
}

int TPrinter::PageHeight() const
{
    return job_ ? job_->Device().height() : IdlePageSize(PixelsPerInch(), orientation_).height();
}

TPrinter* Printer()
{
    // Made on the first call and kept until the program ends; callers must not delete it.
    static TPrinter printer;
    return &printer;
}

}  // namespace platform
