/*
 * Joins several complete PDF files into one by rewriting their objects under new numbers, without
 * decoding any stream. Each input is parsed into object positions plus its catalogue, information
 * dictionary and page tree root; the objects are then copied one by one into a single output
 * buffer, with references and clashing subset font names changed on the way. The old page trees
 * hang under a new root, and a new cross-reference table and trailer close the file. The set of
 * font names already written is shared by all inputs, so they are copied strictly in order. Input
 * that doesn't have the expected structure ends the join with an exception.
 */
#include "PdfJoin.h"

#include "Error.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace report {
namespace {

// The reasons are UTF-8 literals with accents, hence fromUtf8. As it never returns, functions with
// a result may simply end in a call to it.
[[noreturn]] void fail(const char* reason)
{
    throw Error(QStringLiteral("Não foi possível juntar as partes do arquivo PDF: %1").arg(QString::fromUtf8(reason)));
}

bool isWhite(char c)
{
    // The null byte counts as white space in PDF syntax, beside the usual blanks.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

// What is neither white space nor a delimiter; numbers, keywords and the letters of names are runs
// of these.
bool isRegular(char c) { return !isWhite(c) && !isDelimiter(c); }

qsizetype endOfRegular(const QByteArray& bytes, qsizetype pos, qsizetype end)
{
    while (pos < end && isRegular(bytes[pos]))
        ++pos;
    return pos;
}

// Past the literal string that opens at `pos`: parentheses nest, a backslash
// escapes the next character.
qsizetype endOfLiteralString(const QByteArray& bytes, qsizetype pos, qsizetype end)
{
    // `pos` must be at the opening parenthesis, which takes the depth to 1. In "(a\)b)" the
    // backslash skips the first ")", so the second one closes the string and the result is 6 past
    // the start.
    int depth = 0;
    for (; pos < end; ++pos) {
        const char c = bytes[pos];
        if (c == '\\')
            ++pos;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return pos + 1;
    }
    fail("texto sem fim");
}

// Digits only: a sign, a decimal point, an empty token or a number too large for 64 bits gives
// false.
bool toInteger(const QByteArray& token, qint64& value)
{
    if (token.isEmpty() || !std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    value = token.toLongLong(&ok);
    return ok;
}

// Reads the plain tokens of the cross-reference table, the trailer and the
// small dictionaries the join looks into.
class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype pos) : bytes_(bytes), pos_(pos) {}

    // Names keep their slash, "<<" and ">>" come as pairs, and other delimiters come singly:
    // "<</Size 9>>" gives "<<", "/Size", "9", ">>". Strings are not recognised as units. Running
    // out of input fails, so loops waiting for a keyword always end.
    QByteArray next()
    {
        skipWhite();
        if (pos_ >= bytes_.size())
            fail("fim inesperado");
        const char c = bytes_[pos_];
        if ((c == '<' || c == '>') && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == c) {
            pos_ += 2;
            return QByteArray(2, c);
        }
        const qsizetype start = pos_;
        pos_ = c == '/' ? endOfRegular(bytes_, pos_ + 1, bytes_.size()) : endOfRegular(bytes_, pos_, bytes_.size());
        // A lone delimiter such as "[" is no regular run; without this step the token would be
        // empty and the reader would never move on.
        if (pos_ == start)
            ++pos_;
        return bytes_.mid(start, pos_ - start);
    }

    qint64 nextInteger()
    {
        qint64 value = 0;
        if (!toInteger(next(), value))
            fail("número esperado");
        return value;
    }

    // "n 0 R": the object number.
    int nextReference()
    {
        // Only generation 0 is accepted, since the copier writes each object as "n 0 obj".
        const qint64 number = nextInteger();
        if (nextInteger() != 0 || next() != "R")
            fail("referência ilegível");
        return int(number);
    }

    void expect(const char* keyword)
    {
        if (next() != keyword)
            fail("estrutura inesperada");
    }

private:
    void skipWhite()
    {
        while (pos_ < bytes_.size()) {
            if (isWhite(bytes_[pos_])) {
                ++pos_;
            } else if (bytes_[pos_] == '%') {
                // A comment runs to the end of its line and counts as white space.
                while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // Held by reference: the bytes must outlive the reader.
    const QByteArray& bytes_;
    qsizetype pos_;
};

struct Object {
    int number = 0;
    qsizetype begin = 0; // at "n 0 obj"
    qsizetype end = 0;   // where the next object or the table starts
};

// The parts of one document the join needs.
struct Parsed {
    // Points at the caller's array, which must stay in place and unchanged until the copying is
    // over.
    const QByteArray* bytes = nullptr;
    qsizetype firstObject = 0;
    std::vector<Object> objects; // by number
    int size = 0;                // the table's object count
    int catalog = 0;
    int info = 0; // 0: none
    int pages = 0;
    qint64 pageCount = 0;

    const Object& object(int number) const
    {
        // The binary search relies on `objects` being sorted by number, the order parse() leaves
        // them in.
        auto it = std::lower_bound(objects.begin(), objects.end(), number,
                                   [](const Object& o, int n) { return o.number < n; });
        if (it == objects.end() || it->number != number)
            fail("objeto ausente");
        return *it;
    }

    // The value after `key` in a dictionary object that holds no strings
    // (the catalogue, a page tree node, the trailer).
    Reader valueOf(qsizetype begin, qsizetype end, const char* key) const
    {
        // A match counts only if the key ends there: looking for "/Pages" passes over "/PagesX",
        // because "X" is a regular character. The first full match wins, at whatever depth of
        // nesting.
        const QByteArray k(key);
        for (qsizetype at = bytes->indexOf(k, begin); at >= 0 && at < end; at = bytes->indexOf(k, at + 1)) {
            const qsizetype after = at + k.size();
            if (after < end && !isRegular(bytes->at(after)))
                return Reader(*bytes, after);
        }
        fail("chave ausente");
    }
    Reader valueOf(int number, const char* key) const
    {
        const Object& o = object(number);
        return valueOf(o.begin, o.end, key);
    }
};

// Finds the objects through the classic cross-reference table that the last "startxref" points to.
// That one table must list everything the join needs, and a file whose pointer leads to something
// other than the "xref" keyword is refused.
Parsed parse(const QByteArray& bytes)
{
    Parsed doc;
    doc.bytes = &bytes;
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (startxref < 0)
        fail("tabela de referências ausente");
    // 9 is the length of "startxref"; the number after it is the table's offset from the start of
    // the file.
    const qsizetype table = Reader(bytes, startxref + 9).nextInteger();
    if (table <= 0 || table >= startxref)
        fail("tabela de referências fora do arquivo");

    Reader reader(bytes, table);
    reader.expect("xref");
    // The table is a run of sections, each headed by its first object number and a count: "0 3"
    // describes objects 0, 1 and 2 and makes the size at least 3. Free entries count towards the
    // size but yield no object, so each listed number is below `size` and can index an array of
    // that length.
    for (QByteArray token = reader.next(); token != "trailer"; token = reader.next()) {
        qint64 first = 0;
        if (!toInteger(token, first))
            fail("tabela de referências ilegível");
        const qint64 count = reader.nextInteger();
        doc.size = std::max<qint64>(doc.size, first + count);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 offset = reader.nextInteger();
            const qint64 generation = reader.nextInteger();
            const QByteArray type = reader.next();
            if (type == "n") {
                if (generation != 0 || offset <= 0 || offset >= table)
                    fail("entrada de referência inesperada");
                // The end is unknown until the objects are sorted by position, so it starts as 0.
                doc.objects.push_back({int(first + i), offset, 0});
            } else if (type != "f") {
                fail("tabela de referências ilegível");
            }
        }
    }
    if (doc.objects.empty())
        fail("documento sem objetos");

    // The table gives only where objects start. In file order each one ends where the next begins,
    // and the last one at the table, which lies after them all as offsets beyond it were refused.
    std::sort(doc.objects.begin(), doc.objects.end(), [](const Object& a, const Object& b) { return a.begin < b.begin; });
    for (size_t i = 0; i < doc.objects.size(); ++i) {
        Object& o = doc.objects[i];
        o.end = i + 1 < doc.objects.size() ? doc.objects[i + 1].begin : table;
        Reader header(bytes, o.begin);
        // The header must carry the number the table promised; this catches wrong offsets before
        // anything is copied.
        if (header.nextInteger() != o.number || header.nextInteger() != 0 || header.next() != "obj")
            fail("objeto fora do lugar indicado");
    }
    // Must be taken while the list is still in file order; the next sort puts it in number order
    // for object().
    doc.firstObject = doc.objects.front().begin;
    std::sort(doc.objects.begin(), doc.objects.end(), [](const Object& a, const Object& b) { return a.number < b.number; });

    const qsizetype trailer = bytes.lastIndexOf("trailer", startxref);
    doc.catalog = doc.valueOf(trailer, startxref, "/Root").nextReference();
    if (trailer < 0)
        fail("trailer ausente");
    // The information dictionary is optional, whereas valueOf() fails on a missing key, so its
    // presence is tested first.
    const qsizetype info = bytes.indexOf("/Info", trailer);
    if (info >= 0 && info < startxref)
        doc.info = doc.valueOf(trailer, startxref, "/Info").nextReference();
    doc.pages = doc.valueOf(doc.catalog, "/Pages").nextReference();
    doc.pageCount = doc.valueOf(doc.pages, "/Count").nextInteger();
    return doc;
}

// Subset fonts are named "/ABCDEF+Family": the six letters tell different
// subsets of one font apart, so they must stay unique in the joined file.
bool isSubsetTag(const QByteArray& name)
{
    if (name.size() < 8 || name[0] != '/' || name[7] != '+')
        return false;
    return std::all_of(name.begin() + 1, name.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Hands out the six-letter tags of the joined file. Seen tags come from all inputs up front,
// written ones build up across documents, and the renaming map holds for one document only.
class SubsetTags {
public:
    explicit SubsetTags(const std::vector<QByteArray>& documents)
    {
        // Every candidate anywhere, streams included: a false find only
        // rules out one more name.
        for (const QByteArray& bytes : documents)
            for (qsizetype at = bytes.indexOf('+'); at >= 0; at = bytes.indexOf('+', at + 1))
                if (at >= 7 && isSubsetTag(bytes.mid(at - 7, 8)))
                    seen_.insert(bytes.mid(at - 6, 6));
    }

    // Call before copying each document: the same tag in two documents may stand for different
    // subsets, so a choice made for one must not carry over to the next.
    void startDocument() { renamed_.clear(); }

    // The name to write: kept unless an earlier document already wrote it
    // for another subset.
    QByteArray rename(const QByteArray& name)
    {
        // Other names pass through unchanged, so the copier can send every name here.
        if (!isSubsetTag(name))
            return name;
        const QByteArray tag = name.mid(1, 6);
        auto it = renamed_.find(tag);
        // The choice is remembered because a tag can occur several times in a document, and all
        // its uses must still agree. If two documents both use ABCDEF, the first keeps it and the
        // second might get AAAAAA throughout.
        if (it == renamed_.end()) {
            QByteArray chosen = tag;
            while (written_.count(chosen))
                chosen = fresh();
            written_.insert(chosen);
            it = renamed_.emplace(tag, chosen).first;
        }
        return '/' + it->second + name.mid(7);
    }

private:
    QByteArray fresh()
    {
        for (;;) {
            QByteArray tag(6, 'A');
            // Writes the counter in base 26, last letter first: 0 gives AAAAAA, 1 gives AAAAAB and
            // 27 gives AAAABB.
            for (int i = 5, n = counter_++; i >= 0; --i, n /= 26)
                tag[i] = char('A' + n % 26);
            // Avoiding seen tags too keeps a new name from taking one that a later document still
            // brings along.
            if (!seen_.count(tag) && !written_.count(tag))
                return tag;
        }
    }

    std::set<QByteArray> seen_;
    std::set<QByteArray> written_;
    std::map<QByteArray, QByteArray> renamed_;
    int counter_ = 0;
};

// Writes objects with their references renumbered; stream data is copied
// byte for byte.
class ObjectCopier {
public:
    using Renumber = std::function<int(int)>;

    ObjectCopier(QByteArray& out, SubsetTags& tags) : out_(out), tags_(tags) {}

    // `afterOpening` goes right after the object's first "<<".
    void copy(const QByteArray& in, const Object& object, int newNumber, const Renumber& renumber,
              const QByteArray& afterOpening = QByteArray())
    {
        // Skips the old "n 0 obj" header, which parse() has verified; a new one is written
        // instead.
        qsizetype i = in.indexOf("obj", object.begin) + 3;
        const qsizetype end = object.end;
        out_ += QByteArray::number(newNumber) + " 0 obj";
        bool opened = false;
        // The last two plain tokens with only white space between them: a
        // reference is "number generation R".
        Plain before;
        Plain last;
        while (i < end) {
            const char c = in[i];
            if (isWhite(c)) {
                out_ += c;
                ++i;
                continue;
            }
            if (c == '%') {
                const qsizetype eol = std::min(end, lineEnd(in, i));
                out_.append(in.constData() + i, eol - i);
                i = eol;
                continue;
            }
            if (isRegular(c)) {
                const qsizetype stop = endOfRegular(in, i, end);
                const QByteArray token = in.mid(i, stop - i);
                i = stop;
                // Anything between "endobj" and the next object is dropped.
                if (token == "endobj") {
                    out_ += "endobj\n";
                    return;
                }
                // Both numbers are already in the output when "R" shows up, so the object number
                // is replaced there. With 12 mapped to 40, "12 0 R" becomes "40 0 R". Only bytes
                // of the current object move, so offsets recorded for objects before it, and its
                // own, stay right.
                if (token == "R" && before.integer && last.integer) {
                    out_.replace(before.at, before.size, QByteArray::number(checked(renumber(int(before.value)))));
                    out_ += token;
                    before = last = Plain();
                    continue;
                }
                before = last;
                last = Plain{out_.size(), token.size(), false, 0};
                last.integer = toInteger(token, last.value);
                out_ += token;
                if (token == "stream") {
                    i = copyStreamData(in, i, end);
                    before = last = Plain();
                }
                continue;
            }
            // A delimiter ends any possible reference, so numbers before it must not pair with an
            // "R" after it.
            before = last = Plain();
            if (c == '(') {
                const qsizetype stop = endOfLiteralString(in, i, end);
                out_.append(in.constData() + i, stop - i);
                i = stop;
            } else if (c == '<' && i + 1 < end && in[i + 1] == '<') {
                out_ += "<<";
                i += 2;
                // Only the outermost dictionary gets the addition; nested ones open later.
                if (!opened)
                    out_ += afterOpening;
                opened = true;
            } else if (c == '<') {
                // Copied whole, so that its digits are never taken for an object number.
                const qsizetype close = in.indexOf('>', i);
                if (close < 0 || close >= end)
                    fail("texto hexadecimal sem fim");
                out_.append(in.constData() + i, close + 1 - i);
                i = close + 1;
            } else if (c == '>' && i + 1 < end && in[i + 1] == '>') {
                out_ += ">>";
                i += 2;
            } else if (c == '[' || c == ']' || c == '{' || c == '}') {
                out_ += c;
                ++i;
            } else if (c == '/') {
                const qsizetype stop = endOfRegular(in, i + 1, end);
                out_ += tags_.rename(in.mid(i, stop - i));
                i = stop;
            } else {
                // Reached by a ")" or a single ">" that nothing opened.
                fail("delimitador sem par");
            }
        }
        fail("objeto sem fim");
    }

private:
    struct Plain {
        // Position in the output, not in the input, as the replacement happens there.
        qsizetype at = 0;
        qsizetype size = 0;
        bool integer = false;
        qint64 value = 0;
    };

    static qsizetype lineEnd(const QByteArray& in, qsizetype i)
    {
        while (i < in.size() && in[i] != '\n' && in[i] != '\r')
            ++i;
        return i;
    }

    static int checked(int number)
    {
        // The renumbering gives 0 for objects that get no place in the output, such as a later
        // document's catalogue. A reference to one stops the join instead of leaving a dangling
        // number.
        if (number <= 0)
            fail("referência a objeto ausente");
        return number;
    }

    // After the "stream" keyword: its end of line, then the data up to the
    // object's last "endstream".
    qsizetype copyStreamData(const QByteArray& in, qsizetype i, qsizetype end)
    {
        if (i < end && in[i] == '\r')
            out_ += in[i++];
        if (i < end && in[i] == '\n')
            out_ += in[i++];
        // Taking the last match lets the data itself contain the word. The search starts 9 bytes,
        // the length of "endstream", before the object's end so that a match fits inside it. The
        // keyword is left for copy() to write as a plain token.
        const qsizetype stop = in.lastIndexOf("endstream", end - 9);
        if (stop < i)
            fail("dados sem \"endstream\"");
        out_.append(in.constData() + i, stop - i);
        return stop;
    }

    QByteArray& out_;
    SubsetTags& tags_;
};

} // namespace

QByteArray joinPdfDocuments(const std::vector<QByteArray>& documents)
{
    if (documents.empty())
        fail("nenhuma parte");
    // A single document is returned as it is, without being parsed or checked.
    if (documents.size() == 1)
        return documents.front();

    std::vector<Parsed> parsed;
    qsizetype total = 0;
    for (const QByteArray& bytes : documents) {
        parsed.push_back(parse(bytes));
        total += bytes.size();
    }

    // New numbers, document after document in the order of the old ones.
    // Later documents lose their catalogue and information dictionary.
    std::vector<std::vector<int>> numbers(parsed.size());
    int next = 1;
    for (size_t d = 0; d < parsed.size(); ++d) {
        // 0 marks a number with no object in the output. If the first document has objects 1 to 5
        // and the second has 1 to 5 with catalogue 1 and information dictionary 2, the second's 3,
        // 4 and 5 become 6, 7 and 8, and the new page root is 9.
        numbers[d].assign(size_t(parsed[d].size), 0);
        for (const Object& o : parsed[d].objects)
            if (d == 0 || (o.number != parsed[d].catalog && o.number != parsed[d].info))
                numbers[d][size_t(o.number)] = next++;
    }
    const int root = next++;

    QByteArray out;
    out.reserve(total + 64 * qsizetype(parsed.size()) + 20 * next + 256);
    // Everything before the first object, the PDF version header included, comes from the first
    // document.
    out.append(documents.front().constData(), parsed.front().firstObject);
    std::vector<qsizetype> offsets(size_t(next), 0);
    SubsetTags tags(documents);
    ObjectCopier copier(out, tags);
    const QByteArray parent = "\n/Parent " + QByteArray::number(root) + " 0 R";
    QByteArray kids;
    qint64 pageCount = 0;
    for (size_t d = 0; d < parsed.size(); ++d) {
        const Parsed& doc = parsed[d];
        const std::vector<int>& map = numbers[d];
        // Numbers outside the old table also give 0, which the copier refuses.
        const auto renumber = [&map](int old) { return old > 0 && size_t(old) < map.size() ? map[size_t(old)] : 0; };
        const auto toRoot = [&](int old) { return old == doc.pages ? root : renumber(old); };
        tags.startDocument();
        for (const Object& o : doc.objects) {
            const int number = map[size_t(o.number)];
            if (number == 0)
                continue;
            offsets[size_t(number)] = out.size();
            // Each old page tree root stays as a node of its own below the new root, so it needs a
            // /Parent. Its children keep pointing to it and need no change.
            if (o.number == doc.pages)
                copier.copy(*doc.bytes, o, number, renumber, parent);
            else if (o.number == doc.catalog)
                copier.copy(*doc.bytes, o, number, toRoot);
            else
                copier.copy(*doc.bytes, o, number, renumber);
        }
        // Kids are listed in document order, which sets the page order of the result.
        kids += QByteArray::number(map[size_t(doc.pages)]) + " 0 R ";
        pageCount += doc.pageCount;
    }
    offsets[size_t(root)] = out.size();
    // /Count is the total of pages below the node: parts of 40 and 25 pages give 65.
    out += QByteArray::number(root) + " 0 obj\n<<\n/Type /Pages\n/Kids [" + kids.trimmed() + "]\n/Count "
         + QByteArray::number(pageCount) + "\n>>\nendobj\n";

    const qsizetype table = out.size();
    // The count includes object 0, the head of the free list, which has generation 65535 by
    // convention.
    out += "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    // The format wants entries of exactly 20 bytes, hence the zero padding and the space before
    // the line end: offset 1234 becomes "0000001234 00000 n ".
    for (int number = 1; number < next; ++number)
        out += QByteArray::number(offsets[size_t(number)]).rightJustified(10, '0') + " 00000 n \n";
    const Parsed& first = parsed.front();
    // The trailer is built anew, with the first document's catalogue and information dictionary
    // under their new numbers; other entries of the old trailers are not carried over.
    out += "trailer\n<<\n/Size " + QByteArray::number(next);
    if (first.info)
        out += "\n/Info " + QByteArray::number(numbers[0][size_t(first.info)]) + " 0 R";
    out += "\n/Root " + QByteArray::number(numbers[0][size_t(first.catalog)]) + " 0 R\n>>\nstartxref\n"
         + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

} // namespace report
