// The text of wendax-cli --help, from which the manual page is made too.

#include "cli/cli_options.h"

namespace wendax {

// Hands out the whole help as one constant text, copied into a new string at each call, so a
// caller may change or keep its own. Nothing in it is computed or looked up: defaults, limits and
// the meaning of each exit status are written out by hand, and a change to an option's behaviour
// has to be carried into the wording here. Several passages describe what the keepers and the sink
// do, such as how -m and --top limit the list, or that -q ends the search at the first hit.
std::string HelpText() {
  // In a raw string each character is output as it stands: line breaks and indentation are part of
  // the help, the backslash of \xHH needs no doubling, and the quotes in the JSON sample need no
  // escape. A C++ comment put between the lines would be printed too. The text begins right behind
  // the opening parenthesis, so no empty line comes first, and it ends with a line feed. A closing
  // parenthesis directly followed by a double quote would end the literal early. The pairing of -d
  // 1 with --levels 0 must agree with the nLevels + 1 in ReportEmptyPathRow.
  return R"(Usage: wendax-cli [OPTIONS] [--] SEARCHTEXT [FILE|DIR]...
  or:  wendax-cli [OPTIONS] --files [FILE|DIR]...
  or:  wendax-cli [OPTIONS] --merge FILE...
  or:  wendax-cli [OPTIONS] --index FILE|DIR...
Lists the lines of the FILEs, and of the files below each DIR, that are
similar to SEARCHTEXT, best first, with their score in percent.

Each FILE is searched as given; each DIR is walked to --levels directory
levels (at most 29) and its files whose names match --mask are searched,
named as the DIR was written followed by the path below it; -g, -T and the
options beside them choose among those. Directories whose names begin with
a dot are not entered (unless --hidden). With no FILE or DIR, standard
input is searched (as the file named '-'), or with -r the current directory,
its files named by their paths below it. Only regular files are read: a
FIFO, a device or a socket, and a symbolic link found that leads nowhere,
is named once on stderr and passed over. A file that begins
with a UTF-16 byte order mark is converted to UTF-8 before its lines are
scored.
A line is scored by the share of the search text's 3-byte and 2- or 5-byte
pieces that occur in it; case and punctuation do not matter.

Lines are read in pieces of at most 511 bytes: a longer line is listed as
several lines, each numbered, so every later line number of that file is
off by one for each extra piece. Only lines of up to 253 bytes are scored:
a longer line (or piece) scores 0.0 and is never listed unless the
threshold is negative. --whole-lines reads and scores lines of any length.

Options:
  -t, --threshold PERCENT  list lines scoring above PERCENT (default 50);
                           negative values list every line
      --mask MASK          the dialog's wildcard mask for the files below
                           each DIR, by its own rules (default "*.*", which
                           takes every name that does not end in '.', those
                           without a dot too; "*" alone takes only names
                           with at most one byte after their last dot);
                           case does not matter
  -g, --glob GLOB          choose the files below each DIR by a glob, as
                           ripgrep and .gitignore files read it: * ? [...]
                           {a,b} and ** (any directories); !GLOB leaves out
                           what it matches; a glob holding a '/' is matched
                           against the path below the DIR, else against the
                           name; a trailing '/' matches directories only.
                           Repeatable: the last glob that matches decides,
                           and once a glob takes files, the others are left
                           out. A glob that takes a file outranks -T and
                           --ignore-vcs. Case matters
      --iglob GLOB         -g with case not mattering
  -T, --type TYPE          search only the files below each DIR whose names
                           are of TYPE (repeatable: of any of them), each as
                           text (-a); not ripgrep's -T, which is --type-not
      --type-not TYPE      leave out the files whose names are of TYPE
      --type-list          list the types and their globs, and exit
      --include GLOB       grep's: search only files whose names match GLOB;
      --exclude GLOB       leave out files whose names match GLOB; the last
                           of these that matches a name decides, and a name
                           that none matches is searched unless the first
                           of them is an --include. FILEs named count too
      --exclude-dir GLOB   do not enter directories whose names match GLOB,
                           nor walk a DIR named so
      --max-filesize SIZE  leave out the files below each DIR larger than
                           SIZE bytes (suffix K, M or G: KiB, MiB, GiB)
      --hidden             also walk directories whose names begin with a
                           dot (files whose names do are always searched)
      --files-from FILE    search the FILEs and DIRs named in FILE ('-':
                           standard input), one a line, or each ended by a
                           NUL byte with -0; after those named on the line
      --levels N           directory levels walked below each DIR, as the
                           dialog counts them: 0 searches the DIR's own
                           files (default 99; at most 29 take effect)
  -d, --max-depth N        the depth walked as ripgrep counts it: 1 searches
                           each DIR's own files (--levels 0), 2 also its
                           subdirectories' files, and so on; 0 walks no DIR
  -a, --all-types          search every file as text; by default only *.txt
                           and *.htm/*.html files are searched, HTML with its
                           tags removed. Files whose first 64 KiB hold a NUL
                           byte are then passed over as binary (a pipe is
                           read as it comes)
      --binary             with -a, search binary files as text too
  -L, --follow             also walk symbolic links to directories below each
                           DIR (a link back to a directory being walked is
                           reported, not followed); by default links to
                           files are followed and links to directories not
  -r, --recursive          with no FILE or DIR, search the current directory
                           (DIRs are always walked)
  -R, --dereference-recursive
                           -r and -L together
  -I                       pass over binary files (see -a), also those of a
                           searched type; the last of -I and --binary counts
      --no-ignore          leave nothing out by version control (the
                           default; undoes an --ignore-vcs before it)
  -u, --unrestricted       as ripgrep counts it: -u is --no-ignore, -uu also
                           --hidden, -uuu also -a --binary
      --ignore-vcs         leave out the directories .git, .hg and .svn and
                           what git ignores: .gitignore files, the
                           repository's info/exclude and core.excludesFile,
                           and .ignore files (the same rules, ahead of the
                           .gitignore beside them). Outside a repository,
                           .gitignore and .ignore files below each DIR count.
                           Files named as FILE are searched
      --whole-lines        read each line whole, however long, so that line
                           numbers are the file's own, and score lines of
                           any length by the same formula (lines of up to
                           253 bytes score exactly as without it). A file
                           ending with a line feed has no empty last line
  -j, --jobs N             read and score files on N threads (default: one
                           per core); the output is the same for any N
      --oem                convert text from the DOS code page 850
      --profile FILE       take the settings and the search list from a
                           Wendax default file (wendxl02.txt); FILE and DIR
                           arguments add rows, options override its settings,
                           and -e overrides its search text
  -e TEXT                  the search text (also one beginning with '-');
                           given once
  -m, --max-count NUM      list at most NUM lines of each file: its NUM best
      --top N              list only the N best lines of all, as the first N
                           lines of the whole list would be
  -l, --files-with-matches
                           list the files with a hit instead of lines, by
                           their best score
  -c, --count              list each file searched with its number of hits
                           (at most -m's), in search order: FILE<TAB>COUNT,
                           or COUNT alone for a single FILE
  -q, --quiet, --silent    print nothing: the exit status is 0 when a line
                           scored above the threshold, even if a file could
                           not be read; the search ends at the first such line
  -s, --no-messages        say nothing about files that are missing,
                           unreadable or not searched
  -H, --with-filename      print the file name (the default; with -c also
                           for a single FILE)
      --no-filename        leave the file name out of each line
      --stats              print on stderr at the end: files searched and
                           skipped (binary, unreadable, special, by type),
                           lines, bytes, hits, time and speed
      --index              build or update the index of the files that a
                           search of the FILEs and DIRs with these options
                           would read (reading only files that changed), and
                           exit; later searches of files it covers read only
                           the blocks of lines that may hold a hit, and list
                           exactly the lines a search of every byte lists
      --no-index           search every byte, even where an index covers
      --index-dir DIR      keep the indexes under DIR instead of
                           $XDG_CACHE_HOME/wendax (~/.cache/wendax)
      --files              print the files a search would read, one name a
                           line, in search order, and exit
  -0, --null               end each file name printed with a NUL byte
                           instead of what follows it (a line feed with
                           --files and -l, a tab in lines and -c; for
                           xargs -0); with --files-from, read names ended so
      --merge              merge the outputs of separate runs, each in the
                           order written, into one in the global order,
                           printed as this run's output options say (-m,
                           --top, -l, -q, --json, --precise, --color,
                           --no-filename). The runs must have been made with
                           --precise, as TSV or --json; names holding tabs or
                           line feeds need --json, and so does "file_line"
                           in a merged --json output
      --precise            print the score with all its digits
      --json               print one JSON object a line:
                           {"score":..,"file":"..","line":..,"file_line":..,
                           "text":".."}; "file_line" is the line an editor
                           shows it on, counting line feeds, where "line"
                           counts pieces of 511 bytes
      --sort ORDER         print in ORDER: 'score' (the default: best first,
                           and -l's files by their best line), 'path' (the
                           files in the order searched, as --files lists
                           them, each file's lines in order) or 'none' (each
                           hit as it is found, which is the same order). In
                           the order searched, lines and -l's files are
                           printed as each file is done with, while the
                           search goes on, as -c's counts always are
      --sortr ORDER        the same order reversed, printed at the end
      --vimgrep, --column  print FILE:LINE:COLUMN:TEXT for vim -q and
                           editors' lists of places: LINE as an editor
                           counts lines (line feeds), COLUMN the byte (from
                           1) where the first part of the line that holds a
                           piece of the search text begins (in HTML searched
                           without -a, counted in TEXT, the line without its
                           tags, not in the file's line); with --json, a
                           "column" field
  -M, --max-columns NUM    print "[Omitted long line of N bytes]" for a line
                           longer than NUM bytes (0: no limit)
      --line-buffered      write each line out at once, also into a pipe;
                           by default what is printed while the search goes
                           on is written at the end of each file
      --color[=WHEN]       highlight the score, the file name and the parts
                           of each line that hold pieces of the search text
                           (those the score counts): WHEN is
                           'auto' (the default, also for --color alone: on a
                           terminal whose TERM is set and not 'dumb', unless
                           the NO_COLOR environment variable is set),
                           'always' or 'never'
      --help               show this help and exit
      --version            show the version and exit
  -i, -n                   taken and passed over: case is always ignored,
                           lines always numbered
  --                       end of options

grep's -v, -w, -x, -E, -F, -G, -P, -o, -C, -A and -B have no meaning here
and are refused with the reason; -h is refused, being --no-filename to grep
and --help to ripgrep.

Output: SCORE<TAB>FILE<TAB>LINE<TAB>TEXT, one hit a line, by score
(highest first), then file name, then line number. TEXT is the line as it
was scored. The --json output is valid UTF-8: a name or a line that is not
valid UTF-8 shows each byte that is not as U+FFFD in "file" or "text", and
its exact bytes follow in base64 in "file_bytes" or "text_bytes".

On a terminal, control bytes in names, lines and messages (but the tab)
are shown as \xHH (in a UTF-8 locale also bytes that are not valid UTF-8);
into a pipe or a file everything is written byte for byte.

A search of more files than one machine holds is made of shards: run one
'wendax-cli --precise ...' per share of the names that 'wendax-cli --files'
prints (with GNU parallel, say), and join their outputs with --merge.

Exit status: 0 when a line was listed, 1 when none was, 2 on a usage error,
when a file or directory could not be read (the others are still searched)
or when the output could not be written; with -q, 0 at any hit.
)";
}

}  // namespace wendax
