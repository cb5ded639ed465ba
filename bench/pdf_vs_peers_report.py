#!/usr/bin/python3
"""The engine benchmark's report rebuilt for the peers it is compared with.

Same rows as bench/report_pdf.cpp (made on the fly from the row number), same
page (A4 landscape, 6.35 mm margins), bands, heights, columns, group totals
and "Página n de m".

  pdf_vs_peers_report.py reportlab <rows> <file.pdf>   ReportLab canvas
  pdf_vs_peers_report.py html <rows> <file.html>       one HTML table, for a browser to print
"""

import datetime
import sys

MM = 72 / 25.4
PAGE_W, PAGE_H = 297.0, 210.0
MARGIN = 6.35
HEADER_H, FOOTER_H = 20.0, 4.5
GROUP_HEADER_H, GROUP_FOOTER_H, DETAIL_H, SUMMARY_H = 4.23, 3.97, 3.70, 7.41
WIDTH = 284.43

# field, caption, left, width, kind, right-aligned
COLUMNS = [
    ("EMISSAO", "Emissão", 0, 13, "date", False),
    ("TITULO", "Título", 14, 22, "text", False),
    ("VENCIMENTO", "Vencimento", 37, 15, "date", False),
    ("CHAVE", "Chave", 53, 14, "text", False),
    ("VALOR", "Valor", 68, 18, "money", True),
    ("ABERTO", "Aberto", 87, 19, "money", True),
    ("ACRESCIMOS", "Acrésc.", 107, 13, "money", True),
    ("DESCONTOS", "Desc.", 121, 12, "money", True),
    ("ATUALIZADO", "Atualizado", 134, 20, "money", True),
    ("BRUTO", "Bruto", 175, 15, "money", True),
    ("ACRESCIMO", "Acrésc.", 191, 12, "money", True),
    ("DESCONTO", "Desc.", 204, 12, "money", True),
    ("LIQUIDO", "Líquido", 217, 14, "money", True),
    ("ATRASO", "Atraso", 273, 6, "text", True),
]
SUMMED = ["VALOR", "ABERTO", "ACRESCIMOS", "DESCONTOS", "ATUALIZADO", "BRUTO", "ACRESCIMO", "DESCONTO", "LIQUIDO"]
BASE = datetime.date(2025, 1, 1)


def row(i):
    return {
        "EMPRESA": "Empresa %d" % (i // 5000 + 1),
        "FORNECEDOR": "(%d) - Fornecedor de materiais %d" % (i // 250 + 1000, i // 250 + 1000),
        "CHAVE": i // 2 + 1,
        "EMISSAO": BASE + datetime.timedelta(days=i % 97),
        "VENCIMENTO": BASE + datetime.timedelta(days=30 + i % 120),
        "TITULO": "NF-%d/%d" % (i // 2 + 50000, i % 2 + 1),
        "VALOR": None if i % 2 else 1000.0 + (i % 1000) * 1.37,
        "ABERTO": 500.0 + (i % 777) * 0.91,
        "ACRESCIMOS": (i % 13) * 0.25,
        "DESCONTOS": (i % 11) * 0.10,
        "ATUALIZADO": 505.5 + (i % 777) * 0.93,
        "BRUTO": 0.0 if i % 3 else 800.0 + (i % 50) * 2.5,
        "ACRESCIMO": 0.0,
        "DESCONTO": (i % 7) * 0.05,
        "LIQUIDO": 0.0 if i % 3 else 799.0 + (i % 50) * 2.5,
        "ATRASO": None if i % 5 else float(i % 40),
        "RETORNO": float(i % 2),
        "QTDE": None if i % 2 else 1.0,
    }


def money(value, decimals=2):
    if value is None:
        return ""
    text = "{:,.{}f}".format(value, decimals)
    return text.replace(",", "_").replace(".", ",").replace("_", ".")


def shown(value, kind):
    if value is None:
        return ""
    if kind == "date":
        return value.strftime("%d/%m/%Y")
    if kind == "money":
        return money(value)
    if isinstance(value, float):
        return "%g" % value
    return str(value)


class Totals:
    def __init__(self):
        self.sums = {f: 0.0 for f in SUMMED}
        self.count = 0.0

    def add(self, r):
        for f in SUMMED:
            if r[f] is not None:
                self.sums[f] += r[f]
        if r["QTDE"] is not None:
            self.count += r["QTDE"]


def bands(rows):
    """The report's bands in print order: (kind, height, payload, keep)."""
    totals = [Totals(), Totals(), Totals()]  # report, company, supplier
    previous = None
    for i in range(rows):
        r = row(i)
        if previous is None or r["EMPRESA"] != previous["EMPRESA"]:
            if previous is not None:
                yield ("total", GROUP_FOOTER_H, ("Total", totals[2], False), False)
                yield ("total", GROUP_FOOTER_H, ("Total Empresa", totals[1], False), False)
            totals[1] = Totals()
            totals[2] = Totals()
            yield ("group", GROUP_HEADER_H, r["EMPRESA"], False)
            yield ("group", GROUP_HEADER_H, r["FORNECEDOR"], False)
        elif r["FORNECEDOR"] != previous["FORNECEDOR"]:
            yield ("total", GROUP_FOOTER_H, ("Total", totals[2], False), False)
            totals[2] = Totals()
            yield ("group", GROUP_HEADER_H, r["FORNECEDOR"], False)
        for t in totals:
            t.add(r)
        # Both rows of a title stay on one page.
        yield ("detail", DETAIL_H, r, True)
        previous = r
    yield ("total", GROUP_FOOTER_H, ("Total", totals[2], False), False)
    yield ("total", GROUP_FOOTER_H, ("Total Empresa", totals[1], False), False)
    yield ("total", SUMMARY_H, ("Total Geral", totals[0], True), False)


def paginate(rows):
    """Pages as lists of (kind, y, payload): the band engine's rules."""
    top = MARGIN + HEADER_H
    bottom = PAGE_H - MARGIN - FOOTER_H
    pages = [[]]
    y = top
    kept = []

    def place(group):
        nonlocal y
        height = sum(b[1] for b in group)
        if y + height > bottom + 1e-6 and y > top + 1e-6:
            pages.append([])
            y = top
        for kind, h, payload, _ in group:
            pages[-1].append((kind, y, payload))
            y += h

    last_key = None
    for band in bands(rows):
        if band[3]:
            key = band[2]["CHAVE"]
            if kept and key != last_key:
                place(kept)
                kept = []
            kept.append(band)
            last_key = key
        else:
            if kept:
                place(kept)
                kept = []
            place([band])
    if kept:
        place(kept)
    return pages


def write_reportlab(rows, path):
    from reportlab.lib.pagesizes import landscape, A4
    from reportlab.pdfgen import canvas

    printed = datetime.datetime.now().strftime("%d/%m/%Y %-H:%M:%S")
    pages = paginate(rows)
    c = canvas.Canvas(path, pagesize=landscape(A4), pageCompression=1)
    c.setCreator("VELTA")

    def text(x, y, width, value, size, bold=False, right=False):
        c.setFont("Helvetica-Bold" if bold else "Helvetica", size)
        base = PAGE_H - y - size * 0.905 / MM  # top of the box to the baseline
        if right:
            c.drawRightString((MARGIN + x + width) * MM, base * MM, value)
        else:
            c.drawString((MARGIN + x) * MM, base * MM, value)

    def line(y, weight=1.0):
        c.setLineWidth(weight)
        c.line(MARGIN * MM, (PAGE_H - y) * MM, (MARGIN + WIDTH) * MM, (PAGE_H - y) * MM)

    for n, page in enumerate(pages, 1):
        text(200, MARGIN + 2, 84, "Títulos Pagar Geral", 14, bold=True, right=True)
        line(MARGIN + 12)
        for field, caption, left, width, kind, right in COLUMNS:
            text(left, MARGIN + 15, width, caption, 6, right=right)
        line(MARGIN + 19)
        for kind, y, payload in page:
            if kind == "group":
                c.setFillGray(226 / 255)
                c.rect(MARGIN * MM, (PAGE_H - y - 4) * MM, WIDTH * MM, 4 * MM, stroke=0, fill=1)
                c.setFillGray(0)
                text(2, y + 0.27, 200, payload, 8)
            elif kind == "detail":
                for field, caption, left, width, k, right in COLUMNS:
                    text(left, y, width, shown(payload[field], k), 6, right=right)
                c.setLineWidth(0.5)
                c.rect((MARGIN + 160) * MM, (PAGE_H - y - 2.8) * MM, 2.5 * MM, 2.5 * MM, stroke=1, fill=0)
                if payload["RETORNO"]:
                    p = c.beginPath()
                    x0, y0 = (MARGIN + 160) * MM, (PAGE_H - y - 0.3) * MM
                    w = 2.5 * MM
                    p.moveTo(x0 + 0.2 * w, y0 - 0.5 * w)
                    p.lineTo(x0 + 0.42 * w, y0 - 0.75 * w)
                    p.lineTo(x0 + 0.8 * w, y0 - 0.25 * w)
                    c.setLineWidth(1)
                    c.drawPath(p, stroke=1, fill=0)
            else:
                caption, totals, bold = payload
                line(y, 0.5)
                text(0, y + 0.5, 20, caption, 6, bold=True)
                text(40, y + 0.5, 12, money(totals.count, 0), 6, bold=bold, right=True)
                for field, _, left, width, k, right in COLUMNS:
                    if field in SUMMED:
                        text(left, y + 0.5, width, money(totals.sums[field]), 6, bold=bold, right=True)
        footer = PAGE_H - MARGIN - FOOTER_H
        line(footer)
        text(2.91, footer + 0.5, 60, "VELTA - Sistemas Corporativos", 8)
        text(227, footer + 0.5, 40, printed, 8)
        text(244, footer + 0.5, 40, "Página %d de %d" % (n, len(pages)), 8, right=True)
        c.showPage()
    c.save()
    return len(pages)


def write_html(rows, path):
    """One table, the page header repeated by the browser; what web systems print."""
    from html import escape

    out = [
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>"
        "@page { size: A4 landscape; margin: 6.35mm }"
        "body { font-family: 'Liberation Sans', Arial, sans-serif; font-size: 6pt; margin: 0 }"
        "table { border-collapse: collapse; width: 284.43mm; table-layout: fixed }"
        "td, th { padding: 0; height: 3.7mm; white-space: nowrap; overflow: hidden; font-weight: normal; text-align: left }"
        ".r { text-align: right } .g td { background: #e2e2e2; font-size: 8pt; height: 4.23mm }"
        ".t td { border-top: 0.5pt solid black; height: 3.97mm } tr { break-inside: avoid }"
        "h1 { font-size: 14pt; text-align: right; margin: 0 0 3mm 0; border-bottom: 1pt solid black }"
        "</style></head><body><table><thead><tr><th colspan='%d'><h1>Títulos Pagar Geral</h1></th></tr><tr>"
        % (len(COLUMNS) + 1)
    ]
    for field, caption, left, width, kind, right in COLUMNS:
        out.append("<th style='width:%smm'%s>%s</th>" % (width, " class='r'" if right else "", escape(caption)))
    out.append("<th></th></tr></thead><tbody>")
    for kind, height, payload, keep in bands(rows):
        if kind == "group":
            out.append("<tr class='g'><td colspan='%d'>%s</td></tr>" % (len(COLUMNS) + 1, escape(payload)))
        elif kind == "detail":
            out.append("<tr>")
            for field, caption, left, width, k, right in COLUMNS:
                out.append("<td%s>%s</td>" % (" class='r'" if right else "", escape(shown(payload[field], k))))
            out.append("<td>%s</td></tr>" % ("&#9745;" if payload["RETORNO"] else "&#9744;"))
        else:
            caption, totals, bold = payload
            out.append("<tr class='t'><td><b>%s</b></td>" % escape(caption))
            for field, _, left, width, k, right in COLUMNS[1:]:
                value = money(totals.sums[field]) if field in SUMMED else (money(totals.count, 0) if field == "CHAVE" else "")
                out.append("<td class='r'>%s</td>" % value)
            out.append("<td></td></tr>")
    out.append("</tbody></table></body></html>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("reportlab", "html"):
        sys.exit(__doc__)
    mode, count, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if mode == "reportlab":
        print("pages: %d" % write_reportlab(count, target))
    else:
        write_html(count, target)
