"""Every link in the README and the docs/ pages leads somewhere: a file or
folder of the repository, and for a heading (#name) a heading of that page,
named as GitHub names its anchors. A link out of the repository cannot be
followed here, so it is refused too.

Usage: check_links.py FILE_OR_FOLDER...   (folders: their *.md files)
"""
import pathlib
import re
import sys

LINK = re.compile(r'!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)')
REFERENCE = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+"[^"]*")?\s*$')
HEADING = re.compile(r'^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$')


def prose_lines(text):
    """The lines outside fenced code blocks, with inline code removed."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        marker = re.match(r'^\s{0,3}(`{3,}|~{3,})', line)
        if marker:
            if fence is None:
                fence = marker.group(1)[0] * len(marker.group(1))
            elif line.strip().startswith(fence):
                fence = None
            continue
        if fence is None:
            yield number, re.sub(r'(`+).*?\1', '', line)


def anchors(text):
    """GitHub's anchor for each heading: lower case, punctuation dropped,
    blanks as hyphens, a repeated one numbered."""
    seen = {}
    result = set()
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if not match:
            continue
        title = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', match.group(2))
        slug = re.sub(r'[^\w\- ]', '', title.lower()).replace(' ', '-')
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f'{slug}-{count}')
    return result


def check(page, root):
    problems = []
    text = page.read_text(encoding='utf-8')
    for number, line in prose_lines(text):
        targets = [m.group(1) for m in LINK.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            where = f'{page}:{number}: {target}'
            if re.match(r'^[a-z][a-z0-9+.-]*:', target):
                problems.append(f'{where}: leads out of the repository, which cannot be checked here')
                continue
            path_part, _, anchor = target.partition('#')
            destination = (page.parent / path_part).resolve() if path_part else page.resolve()
            if not destination.exists():
                problems.append(f'{where}: no such file')
                continue
            if root not in destination.parents and destination != root:
                problems.append(f'{where}: outside the repository')
                continue
            if anchor:
                if destination.suffix != '.md' or destination.is_dir():
                    problems.append(f'{where}: a heading in a file that has none')
                elif anchor not in anchors(destination.read_text(encoding='utf-8')):
                    problems.append(f'{where}: no heading "{anchor}" in {destination.name}')
    return problems


def main(arguments):
    root = pathlib.Path.cwd().resolve()
    pages = []
    for argument in arguments:
        path = pathlib.Path(argument)
        pages.extend(sorted(path.glob('*.md')) if path.is_dir() else [path])
    problems = [problem for page in pages for problem in check(page, root)]
    for problem in problems:
        print(problem, file=sys.stderr)
    links = sum(len(LINK.findall(line)) for page in pages
                for _, line in prose_lines(page.read_text(encoding='utf-8')))
    print(f'links: {len(pages)} pages, {links} links, {len(problems)} broken')
    return 1 if problems or not pages else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
